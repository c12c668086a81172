# Cross-compiling for 64-bit Windows with the MinGW-w64 compilers (POSIX thread model, so that
# std::thread and std::mutex work). The executables are linked statically: they need no
# compiler runtime beside them and run as they are on Windows or under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HARNESS_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HARNESS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HARNESS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${HARNESS_MINGW_PREFIX}-windres)

# Libraries and headers come from the cross root only; programs run at build time from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${HARNESS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
