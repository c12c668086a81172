# Runs commands side by side within the jobs of the make job server the script runs under,
# as a recipe that starts with + (scripts/test's stages, or scripts/matrix's own make).
#
#   . scripts/jobserver.sh
#   side_by_side build_one a; side_by_side build_one b; wait
#
# side_by_side COMMAND...: runs COMMAND in the background as soon as a job is free. The first
# takes the job that make gave the script; each other one holds a token of the job server
# until it ends, so that together they never run more jobs than make has. Outside a job
# server, each waits for the one before.

jobserver_in=""
jobserver_out=""
jobserver_own_job_taken=0
# Make hands its pipe over without blocking; the pipe opened anew blocks until a token is free.
if [[ ${MAKEFLAGS:-} =~ --jobserver-auth=fifo:([^ ]+) ]]; then
    exec {jobserver_in}<>"${BASH_REMATCH[1]}"
    jobserver_out=$jobserver_in
elif [[ ${MAKEFLAGS:-} =~ --jobserver-auth=([0-9]+),([0-9]+) ]] &&
     [ -e "/proc/self/fd/${BASH_REMATCH[1]}" ]; then
    exec {jobserver_in}<"/proc/self/fd/${BASH_REMATCH[1]}"
    jobserver_out=${BASH_REMATCH[2]}
fi

side_by_side() {
    if [ "$jobserver_own_job_taken" = 0 ]; then
        jobserver_own_job_taken=1
        "$@" &
    elif [ -z "$jobserver_in" ]; then
        wait
        "$@" &
    else
        local token=""
        IFS= read -r -N 1 token <&"$jobserver_in" || echo "side_by_side: no job server token" >&2
        { "$@"; [ -z "$token" ] || printf %s "$token" >&"$jobserver_out"; } &
    fi
}
