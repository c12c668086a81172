# Run by harness_discover_tests after a build: writes TESTS_FILE, one add_test per test that
# TEST_EXECUTABLE lists.
execute_process(COMMAND ${TEST_EXECUTABLE} --list --format terse
                OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --list failed (${status}): ${errors}")
endif()

string(REPLACE "|" ";" labels "harness|${TEST_LABELS}")
set(content "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # "<name>: test" or "<name>: benchmark"; a name may itself hold ": ".
    if(NOT line MATCHES "^(.*): (test|benchmark)$")
        continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(kind "${CMAKE_MATCH_2}")
    # The summary of an ignored test; a ";" would split the expression into a list.
    string(APPEND content
        "add_test([==[${TEST_PREFIX}${name}]==] [==[${TEST_EXECUTABLE}]==] --exact [==[${name}]==])\n"
        "set_tests_properties([==[${TEST_PREFIX}${name}]==] PROPERTIES\n"
        "    SKIP_REGULAR_EXPRESSION [==[ 0 passed. 0 failed. 1 ignored. ]==]\n"
        "    LABELS [==[${labels};${kind}]==])\n")
endforeach()
file(WRITE ${TESTS_FILE} "${content}")
