# harness_unit_test(<name> SOURCES <files...> LIBS <targets...> [LABEL <label>])
# A GoogleTest executable registered with CTest, each test labelled "unit", or LABEL.
function(harness_unit_test name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_LABEL)
        set(ARG_LABEL unit)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS ${ARG_LABEL})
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
                    "HARNESS_SANITIZE=${HARNESS_SANITIZE}" "BUILD_DIR=${CMAKE_BINARY_DIR}"
                    "CXX_COMPILER_ID=${CMAKE_CXX_COMPILER_ID}" "BUILD_TYPE=${CMAKE_BUILD_TYPE}")
    foreach(program stream_hook_race stream_hook_race_sweep e2e_program readme_example
                    overflow_program writing_tests_program coverage_program readme_own_main sample_suite
                    suite_faults readme_suite_example names_program report_texts_program
                    regex_program
                    unwind_failure_program misbehaving_program
                    duplicate_names_program ported_suite ported_suite_faulty section_suite
                    section_suite_faults display_name_twice readme_sections_example
                    expected_failures_program tags_program
                    tags_refused_program ported_catch2 ported_catch2_faulty ported_doctest
                    ported_doctest_faulty)
        if(TARGET ${program})
            string(TOUPPER ${program} variable)
            list(APPEND environment "${variable}=$<TARGET_FILE:${program}>")
        endif()
    endforeach()
    if(TARGET coverage_program)
        list(APPEND environment "COVERAGE_OBJECTS=$<TARGET_OBJECTS:coverage_program>")
    endif()
    # For the tests that compile a snippet against the public headers.
    list(APPEND environment "CXX_COMPILER=${CMAKE_CXX_COMPILER}"
                            "HARNESS_INCLUDE=${PROJECT_SOURCE_DIR}/harness/include")
    set_tests_properties(${name} PROPERTIES LABELS "e2e;${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT}
                                            ENVIRONMENT "${environment}")
endfunction()

# harness_folder_library(<folder> SOURCES <files...> [TESTS <files...>] [DEPS <targets...>]
#                        [TEST_LIBS <targets...>])
# The folder's own static library harness_<folder> (alias harness::<folder>), linked only with the
# folders below it (DEPS), so that a call upwards fails to link; and, when there are TESTS, one
# GoogleTest executable harness_<folder>_test of them. The folder libraries are the build's own:
# users link the one archive `harness`, which is made of their objects.
function(harness_folder_library folder)
    cmake_parse_arguments(ARG "" "" "SOURCES;TESTS;DEPS;TEST_LIBS" ${ARGN})
    set(name harness_${folder})
    add_library(${name} STATIC ${ARG_SOURCES})
    add_library(harness::${folder} ALIAS ${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/harness/include
                                              ${PROJECT_SOURCE_DIR}/harness)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads)
    # Its own sources need C++20 whatever standard the project around it builds with.
    target_compile_features(${name} PUBLIC cxx_std_20)
    # Its objects go into libharness.so too when that is built.
    if(BUILD_SHARED_LIBS AND NOT WIN32)
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    set_property(GLOBAL APPEND PROPERTY HARNESS_FOLDER_OBJECTS $<TARGET_OBJECTS:${name}>)
    if(ARG_TESTS AND HARNESS_BUILD_TESTS AND HARNESS_BUILD_UNIT_TESTS)
        harness_unit_test(${name}_test SOURCES ${ARG_TESTS} LIBS ${name} ${ARG_TEST_LIBS})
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
