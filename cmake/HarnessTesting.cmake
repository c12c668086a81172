# harness_unit_test(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest executable registered with CTest, each test labelled "unit".
function(harness_unit_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS unit)
endfunction()

# harness_e2e_test(<name> SCRIPT <file.py> [LABELS <labels...>] [TIMEOUT <seconds>])
# A Python end-to-end test (unittest) that runs the built executables, whose paths reach it
# through the environment: STREAM_HOOK_RACE, VELK, E2E_PROGRAM and the source root.
function(harness_e2e_test name)
    cmake_parse_arguments(ARG "" "SCRIPT;TIMEOUT" "LABELS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} -m unittest -v ${ARG_SCRIPT}
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/e2e)
    set(environment "VELK=$<TARGET_FILE:velk>" "SOURCE_ROOT=${CMAKE_SOURCE_DIR}"
                    "HARNESS_SANITIZE=${HARNESS_SANITIZE}" "BUILD_DIR=${CMAKE_BINARY_DIR}")
    foreach(program stream_hook_race e2e_program readme_example overflow_program
                    unwind_failure_program)
        if(TARGET ${program})
            string(TOUPPER ${program} variable)
            list(APPEND environment "${variable}=$<TARGET_FILE:${program}>")
        endif()
    endforeach()
    set_tests_properties(${name} PROPERTIES LABELS "e2e;${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT}
                                            ENVIRONMENT "${environment}")
endfunction()

# harness_folder_library(<name> [DEPS <targets...>] [TEST_LIBS <targets...>])
# A static library of every .cpp in the calling folder except tests (*_test.cpp), fuzz targets
# (*_fuzz.cpp) and the other system's files (*_posix.cpp / *_windows.cpp), plus one GoogleTest
# executable <name>_test of all *_test.cpp files there.
function(harness_folder_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;TEST_LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    list(FILTER sources EXCLUDE REGEX "(_test|_fuzz)\\.cpp$")
    if(HARNESS_PLATFORM STREQUAL "windows")
        list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
        list(FILTER tests EXCLUDE REGEX "_posix_test\\.cpp$")
    else()
        list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
        list(FILTER tests EXCLUDE REGEX "_windows_test\\.cpp$")
    endif()
    if(sources)
        add_library(${name} STATIC ${sources})
        set(scope PUBLIC)
    else()
        add_library(${name} INTERFACE)
        set(scope INTERFACE)
    endif()
    # Clients of an installed harness see only the public headers.
    target_include_directories(${name} ${scope}
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/harness/include>
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/harness>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_link_libraries(${name} ${scope} ${ARG_DEPS} Threads::Threads)
    # The folders call each other (the runner selects, options panic), so the linker may
    # need to pass over the archives more than once.
    set_property(TARGET ${name} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
    if(tests AND HARNESS_BUILD_TESTS AND HARNESS_BUILD_UNIT_TESTS)
        harness_unit_test(${name}_test SOURCES ${tests} LIBS ${name} ${ARG_TEST_LIBS})
    endif()
endfunction()

# harness_fuzz_target(<name> LIBRARY <library> [LIBS <targets...>])
# With HARNESS_FUZZ: a libFuzzer executable of <name>.cpp in the calling folder, linked with
# <library> (built for coverage feedback), and a 20-second run of it as the CTest test
# fuzz.<name>, labelled "fuzz", seeded from <name>_corpus/ there. New inputs go to the build
# tree; the seeds in the source tree are only read. Every fuzz target is part of fuzz_targets.
function(harness_fuzz_target name)
    cmake_parse_arguments(ARG "" "LIBRARY" "LIBS" ${ARGN})
    target_compile_options(${ARG_LIBRARY} PRIVATE -fsanitize=fuzzer-no-link)
    add_executable(${name} ${name}.cpp)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARY} ${ARG_LIBS})
    set(found ${CMAKE_CURRENT_BINARY_DIR}/${name}_found)
    file(MAKE_DIRECTORY ${found})
    add_test(NAME fuzz.${name}
             COMMAND ${name} -max_total_time=20 ${found} ${CMAKE_CURRENT_SOURCE_DIR}/${name}_corpus)
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 900)
    add_dependencies(fuzz_targets ${name})
endfunction()
