# libbacktrace for the Windows build: the library of GCC's own sources that reads the DWARF
# debug information MinGW writes into executables (functions, files, lines). It comes from the
# GCC source archive of Debian's gcc-12-source package (scripts/packages.sh installs it); only
# its libbacktrace/ and include/ folders are unpacked, once, into the build tree.
#
# Defines the static library harness_libbacktrace, whose users include <backtrace.h>.

set(HARNESS_GCC_SOURCE_ARCHIVE "" CACHE FILEPATH
    "GCC source archive holding libbacktrace (default: the newest /usr/src/gcc-*/gcc-*.tar.xz)")
if(NOT HARNESS_GCC_SOURCE_ARCHIVE)
    file(GLOB archives /usr/src/gcc-*/gcc-*.tar.xz)
    list(SORT archives COMPARE NATURAL ORDER DESCENDING)
    list(POP_FRONT archives HARNESS_GCC_SOURCE_ARCHIVE)
endif()
if(NOT HARNESS_GCC_SOURCE_ARCHIVE OR NOT EXISTS "${HARNESS_GCC_SOURCE_ARCHIVE}")
    message(FATAL_ERROR "The Windows build reads debug information with libbacktrace from GCC's "
                        "sources: install Debian's gcc-12-source package, or set "
                        "HARNESS_GCC_SOURCE_ARCHIVE to a GCC source archive.")
endif()

set(source_dir ${CMAKE_BINARY_DIR}/libbacktrace-source)
set(stamp ${source_dir}/unpacked-from.txt)
set(unpacked_from "")
if(EXISTS ${stamp})
    file(READ ${stamp} unpacked_from)
endif()
if(NOT unpacked_from STREQUAL HARNESS_GCC_SOURCE_ARCHIVE)
    message(STATUS "Unpacking libbacktrace from ${HARNESS_GCC_SOURCE_ARCHIVE}")
    file(REMOVE_RECURSE ${source_dir})
    file(MAKE_DIRECTORY ${source_dir})
    execute_process(
        COMMAND tar -xJf ${HARNESS_GCC_SOURCE_ARCHIVE} -C ${source_dir} --strip-components=1
                --wildcards "*/libbacktrace/*.[ch]" "*/include/*.h" "*/include/*.def"
        RESULT_VARIABLE unpacked)
    if(NOT unpacked EQUAL 0)
        message(FATAL_ERROR "Could not unpack libbacktrace from ${HARNESS_GCC_SOURCE_ARCHIVE}")
    endif()
    file(WRITE ${stamp} ${HARNESS_GCC_SOURCE_ARCHIVE})
endif()

# What the library's configure script would find for x86-64 MinGW: GCC's atomic built-ins, a
# POSIX-like C runtime, no mmap (alloc.c and read.c stand in for it) and no zlib.
set(generated_dir ${CMAKE_BINARY_DIR}/libbacktrace-config)
file(WRITE ${generated_dir}/config.h
     "#define HAVE_ATOMIC_FUNCTIONS 1\n#define HAVE_SYNC_FUNCTIONS 1\n"
     "#define HAVE_DECL_STRNLEN 1\n#define HAVE_DECL_GETPAGESIZE 0\n"
     "#define HAVE_INTTYPES_H 1\n#define HAVE_STDINT_H 1\n#define HAVE_STDLIB_H 1\n"
     "#define HAVE_STRING_H 1\n#define HAVE_STRINGS_H 1\n#define HAVE_SYS_STAT_H 1\n"
     "#define HAVE_SYS_TYPES_H 1\n#define HAVE_UNISTD_H 1\n#define STDC_HEADERS 1\n")
# backtrace.h asks for gstdint.h unless it is told the C runtime has <stdint.h>.
file(WRITE ${generated_dir}/gstdint.h "#include <stdint.h>\n")
file(WRITE ${generated_dir}/backtrace-supported.h
     "#define BACKTRACE_SUPPORTED 1\n#define BACKTRACE_USES_MALLOC 1\n"
     "#define BACKTRACE_SUPPORTS_THREADS 1\n#define BACKTRACE_SUPPORTS_DATA 0\n")

enable_language(C)
set(library_sources atomic dwarf fileline pecoff posix read alloc sort state)
list(TRANSFORM library_sources PREPEND ${source_dir}/libbacktrace/)
list(TRANSFORM library_sources APPEND .c)
add_library(harness_libbacktrace STATIC ${library_sources})
target_include_directories(harness_libbacktrace PRIVATE ${source_dir}/include
    PUBLIC $<BUILD_INTERFACE:${source_dir}/libbacktrace> $<BUILD_INTERFACE:${generated_dir}>)
# Its own code, built as its authors build it: the project's warnings-as-errors are not its.
target_compile_options(harness_libbacktrace PRIVATE -w)
