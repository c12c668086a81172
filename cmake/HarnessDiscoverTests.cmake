# harness_discover_tests(<target>
#     [EXTRA_ARGS <args...>] [WORKING_DIRECTORY <dir>] [TEST_PREFIX <text>] [TEST_SUFFIX <text>]
#     [PROPERTIES <name> <value>...] [TEST_LIST <variable>] [DISCOVERY_TIMEOUT <seconds>]
#     [DISCOVERY_MODE POST_BUILD|PRE_TEST] [LABELS <labels...>])
#
# Asks <target> for its tests and registers each one with CTest as a test of its own, named
# <TEST_PREFIX><name><TEST_SUFFIX> and run as `<target> --exact <name> <EXTRA_ARGS...>` in
# WORKING_DIRECTORY (default: the current binary directory). POST_BUILD (the default) asks after
# each build; PRE_TEST asks when CTest starts, for programs that cannot run on the build machine
# (cross builds run them through the target's CROSSCOMPILING_EMULATOR, which they must set).
# Multi-config generators register the programs of the configuration `ctest -C` names.
#
# An ignored test is reported by CTest as skipped, and a test that runs no test fails. A serial
# test (.serial = true) is RUN_SERIAL: CTest runs it beside no other test, also under -j. Every test
# is labelled "harness" and with its kind word ("test" or "benchmark"), plus LABELS; PROPERTIES
# are set on each. TEST_LIST names the CTest variable that holds the registered names (default:
# <target>_TESTS). A name that CTest cannot hold (one with a line end) is left out with a warning.
# PREFIX is the older spelling of TEST_PREFIX.
function(harness_discover_tests target)
    cmake_parse_arguments(ARG "" "PREFIX;TEST_PREFIX;TEST_SUFFIX;WORKING_DIRECTORY;TEST_LIST;DISCOVERY_TIMEOUT;DISCOVERY_MODE"
                          "EXTRA_ARGS;PROPERTIES;LABELS" ${ARGN})
    if(NOT ARG_TEST_PREFIX)
        set(ARG_TEST_PREFIX "${ARG_PREFIX}")
    endif()
    if(NOT ARG_WORKING_DIRECTORY)
        set(ARG_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    endif()
    if(NOT ARG_TEST_LIST)
        set(ARG_TEST_LIST "${target}_TESTS")
    endif()
    if(NOT ARG_DISCOVERY_TIMEOUT)
        set(ARG_DISCOVERY_TIMEOUT 60)
    endif()
    if(NOT ARG_DISCOVERY_MODE)
        set(ARG_DISCOVERY_MODE POST_BUILD)
    endif()
    if(NOT ARG_DISCOVERY_MODE MATCHES "^(POST_BUILD|PRE_TEST)$")
        message(FATAL_ERROR "harness_discover_tests: DISCOVERY_MODE must be POST_BUILD or PRE_TEST, not ${ARG_DISCOVERY_MODE}")
    endif()

    # A program built for another system runs only through an emulator (wine for Windows).
    get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
    if(CMAKE_CROSSCOMPILING AND NOT emulator)
        message(FATAL_ERROR "harness_discover_tests: ${target} is built for another system and "
                "CMAKE_CROSSCOMPILING_EMULATOR is not set: set it to the program that runs it "
                "here (for Windows programs: wine)")
    endif()

    # A target may be discovered more than once (with other arguments): each call has its files.
    get_property(calls TARGET ${target} PROPERTY HARNESS_DISCOVERY_CALLS)
    math(EXPR calls "${calls} + 1")
    set_property(TARGET ${target} PROPERTY HARNESS_DISCOVERY_CALLS ${calls})
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_harness${calls}")
    set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/HarnessDiscoverTestsScript.cmake")
    # Every parameter reaches the discovery through a file of its own, one per configuration,
    # so that lists and any text in them arrive intact.
    set(parameters "${base}_parameters-$<CONFIG>.cmake")
    set(tests_file "${base}_tests-$<CONFIG>.cmake")
    set(content "")
    foreach(pair IN ITEMS
            "TEST_EXECUTABLE|$<TARGET_FILE:${target}>"
            "TEST_EMULATOR|$<TARGET_PROPERTY:${target},CROSSCOMPILING_EMULATOR>"
            "TESTS_FILE|${tests_file}" "TEST_PREFIX|${ARG_TEST_PREFIX}"
            "TEST_SUFFIX|${ARG_TEST_SUFFIX}" "TEST_WORKING_DIRECTORY|${ARG_WORKING_DIRECTORY}"
            "TEST_LIST|${ARG_TEST_LIST}" "DISCOVERY_TIMEOUT|${ARG_DISCOVERY_TIMEOUT}")
        string(FIND "${pair}" "|" bar)
        string(SUBSTRING "${pair}" 0 ${bar} variable)
        math(EXPR bar "${bar} + 1")
        string(SUBSTRING "${pair}" ${bar} -1 value)
        string(APPEND content "set(${variable} [==[${value}]==])\n")
    endforeach()
    foreach(variable EXTRA_ARGS PROPERTIES LABELS)
        string(APPEND content "set(TEST_${variable}")
        foreach(item IN LISTS ARG_${variable})
            string(APPEND content " [==[${item}]==]")
        endforeach()
        string(APPEND content ")\n")
    endforeach()
    file(GENERATE OUTPUT "${parameters}" CONTENT "${content}")

    if(ARG_DISCOVERY_MODE STREQUAL "POST_BUILD")
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -D "PARAMETERS_FILE=${parameters}" -P "${script}"
            BYPRODUCTS "${tests_file}"
            VERBATIM)
        set(include_content
            "if(EXISTS [==[${tests_file}]==])\n"
            "    include([==[${tests_file}]==])\n"
            "else()\n"
            "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
            "endif()\n")
    else()
        set(include_content
            "if(EXISTS [==[$<TARGET_FILE:${target}>]==])\n"
            "    if(NOT EXISTS [==[${tests_file}]==] OR\n"
            "       [==[$<TARGET_FILE:${target}>]==] IS_NEWER_THAN [==[${tests_file}]==] OR\n"
            "       [==[${script}]==] IS_NEWER_THAN [==[${tests_file}]==])\n"
            "        set(PARAMETERS_FILE [==[${parameters}]==])\n"
            "        include([==[${script}]==])\n"
            "    endif()\n"
            "    include([==[${tests_file}]==])\n"
            "else()\n"
            "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
            "endif()\n")
    endif()
    string(JOIN "" include_content ${include_content})
    set(include_file "${base}_include.cmake")
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(multi_config)
        file(WRITE "${include_file}"
            "if(EXISTS \"${base}_include-\${CTEST_CONFIGURATION_TYPE}.cmake\")\n"
            "    include(\"${base}_include-\${CTEST_CONFIGURATION_TYPE}.cmake\")\n"
            "else()\n"
            "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
            "endif()\n")
        file(GENERATE OUTPUT "${base}_include-$<CONFIG>.cmake" CONTENT "${include_content}")
    else()
        file(GENERATE OUTPUT "${include_file}" CONTENT "${include_content}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
