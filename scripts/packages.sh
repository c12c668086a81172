# Installs the Debian packages this project needs when some are missing.
# ensure_packages PKG...: apt-get as root; otherwise prints the one sudo line and fails.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing Debian packages; install them with:" >&2
        echo "sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
    echo "installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

BUILD_PACKAGES=(g++ make cmake pkg-config python3 libgtest-dev libgmock-dev nlohmann-json3-dev
                libncurses-dev ncurses-base libutf8proc-dev libboost-stacktrace-dev)
# clang 14 (Debian's default) and 19 build with g++'s libstdc++, and clang 19 with libc++ too;
# ninja for the multi-config test; clang-tidy for the lint of a consumer; gdb for debugging;
# meson for a Meson consumer; debhelper to build the Debian package.
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" clang-16 libclang-rt-16-dev clang-14 clang-19 ninja-build
               libxml2-dev libxml2-utils ncurses-bin tmux python3-junitparser procps
               libc++-19-dev libc++abi-19-dev clang-tidy-19 python3-jsonschema gdb meson
               debhelper)
# The Windows executables: the MinGW-w64 cross compiler, GCC's sources for the libbacktrace that
# names their stack frames, and Wine to run them.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 gcc-12-source)

# configure_and_build PRESET [TARGET...]: configures once, then builds (reusing the build) with
# BUILD_JOBS jobs (default: one per processor); BUILD_JOBS=shared: as many as the make job
# server that this runs under hands out (scripts/test's stages share one).
configure_and_build() {
    local preset=$1
    shift
    if [ ! -f "build/$preset/CMakeCache.txt" ]; then
        cmake --preset "$preset" >/dev/null
    fi
    local arguments=()
    [ "${BUILD_JOBS:-}" = shared ] || arguments+=(-j "${BUILD_JOBS:-$(nproc)}")
    local t
    for t in "$@"; do arguments+=(--target "$t"); done
    cmake --build --preset "$preset" "${arguments[@]}"
}
# bench/sweep_proof.py --busy keeps every core busy with stress-ng.
BENCH_PACKAGES=(stress-ng)
