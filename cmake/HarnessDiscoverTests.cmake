# harness_discover_tests(<target> [PREFIX <text>] [LABELS <labels...>])
#
# After each build of <target>, asks it for its tests (`--list --format terse`) and registers
# each one with CTest as a test of its own, run as `<target> --exact <name>`. An ignored test
# is reported by CTest as skipped; every test is labelled "harness" and with its kind word
# ("test" or "benchmark"), plus LABELS.
function(harness_discover_tests target)
    cmake_parse_arguments(ARG "" "PREFIX" "LABELS" ${ARGN})
    # A list cannot cross the custom command's argument list intact.
    string(REPLACE ";" "|" labels "${ARG_LABELS}")
    set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_harness_tests.cmake)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_harness_include.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND}
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TESTS_FILE=${tests_file}"
            -D "TEST_PREFIX=${ARG_PREFIX}"
            -D "TEST_LABELS=${labels}"
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/HarnessDiscoverTestsScript.cmake
        BYPRODUCTS ${tests_file}
        VERBATIM)
    file(WRITE ${include_file}
        "if(EXISTS \"${tests_file}\")\n"
        "    include(\"${tests_file}\")\n"
        "else()\n"
        "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
