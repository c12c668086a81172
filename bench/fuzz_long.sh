#!/usr/bin/env bash
# Long runs of every fuzz target, one after another, each starting from its seeds and from what
# earlier runs found (kept in the build tree). Prints one line per target: executions done and
# whether a failing input turned up (saved as crash-*/leak-*/timeout-* in the working directory
# given by the run's artifact prefix, the target's build folder).
#
#   bench/fuzz_long.sh [build-dir] [seconds-per-target]
#
# The build directory is a fuzz build (clang, -DHARNESS_FUZZ=ON), built here first; default
# build/fuzz, 600 seconds per target.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/fuzz}" && pwd)
seconds=${2:-600}

# target, the folder of its sources (seeds in <target>_corpus there), its build folder
targets=(
    "command_line_fuzz harness/options"
    "lossy_utf8_fuzz harness/execution"
    "quoted_form_fuzz harness/execution"
    "json_writer_fuzz harness/reports"
    "xml_writer_fuzz harness/reports"
    "session_id_fuzz tests/stream_hook_race"
)

names=()
for entry in "${targets[@]}"; do names+=("${entry%% *}"); done
cmake --build "$build" -j "$(nproc)" --target "${names[@]}"

status=0
printf '%-20s %12s %8s  %s\n' target executions seconds result
for entry in "${targets[@]}"; do
    read -r target folder <<<"$entry"
    work=$build/$folder
    found=$work/${target}_found
    mkdir -p "$found"
    log=$work/${target}_long.log
    result=clean
    if ! (cd "$work" && "$build/bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="$work/" "$found" "$root/$folder/${target}_corpus" >"$log" 2>&1); then
        result="FAILED: see $log and $work/crash-*"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
    printf '%-20s %12s %8s  %s\n' "$target" "${runs:-?}" "${took:-?}" "$result"
done
exit $status
