# Run by harness_discover_tests (after a build, or when CTest starts): asks TEST_EXECUTABLE for
# its tests and writes TESTS_FILE, one add_test per test. PARAMETERS_FILE sets the rest.
include("${PARAMETERS_FILE}")
# Variable references as CMake has read them since 3.1; the old reading stops at a NUL.
cmake_policy(SET CMP0053 NEW)

# [=...=[text]=...=]: a bracket argument that holds any text whole, ";" and "]" included.
function(harness_bracket out text)
    set(equals "=")
    while(text MATCHES "]${equals}]")
        string(APPEND equals "=")
    endwhile()
    set(${out} "[${equals}[${text}]${equals}]" PARENT_SCOPE)
endfunction()

# A NUL, which string(REPLACE) cannot take: the JSON reader makes one from its escape.
string(JSON nul GET [=[["\u0000"]]=] 0)

# The text with each NUL written as \0, for a message.
function(harness_without_nul out text)
    set(shown "")
    string(FIND "${text}" "${nul}" at)
    while(NOT at EQUAL -1)
        string(SUBSTRING "${text}" 0 ${at} before)
        math(EXPR after "${at} + 1")
        string(SUBSTRING "${text}" ${after} -1 text)
        string(APPEND shown "${before}\\0")
        string(FIND "${text}" "${nul}" at)
    endwhile()
    set(${out} "${shown}${text}" PARENT_SCOPE)
endfunction()

# The JSON listing escapes every name, so that a name holding a line end or a ";" arrives whole.
set(ENV{HARNESS_BOOTSTRAP} 1)
execute_process(COMMAND ${TEST_EMULATOR} "${TEST_EXECUTABLE}" -Z unstable-options --list
                        --format json
                WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}"
                TIMEOUT ${DISCOVERY_TIMEOUT}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --list failed (${status}): ${errors}")
endif()

# A ";" splits a CMake list and an unmatched "[" or "]" stops it from splitting, so in a name
# they travel as marks of our own (the listing's lines hold them nowhere else).
foreach(character IN ITEMS semicolon open close)
    set(mark "<harness-${character}>")
    string(FIND "${listing}" "${mark}" found)
    while(NOT found EQUAL -1)
        string(APPEND mark "=")
        string(FIND "${listing}" "${mark}" found)
    endwhile()
    set(${character}_mark "${mark}")
endforeach()
string(REPLACE ";" "${semicolon_mark}" listing "${listing}")
string(REPLACE "[" "${open_mark}" listing "${listing}")
string(REPLACE "]" "${close_mark}" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

harness_bracket(executable "${TEST_EXECUTABLE}")
set(emulator "")
foreach(part IN LISTS TEST_EMULATOR)
    harness_bracket(quoted "${part}")
    string(APPEND emulator "${quoted} ")
endforeach()
set(extra_args "")
foreach(argument IN LISTS TEST_EXTRA_ARGS)
    harness_bracket(quoted "${argument}")
    string(APPEND extra_args " ${quoted}")
endforeach()
set(properties "")
foreach(item IN LISTS TEST_PROPERTIES)
    harness_bracket(quoted "${item}")
    string(APPEND properties " ${quoted}")
endforeach()
harness_bracket(directory "${TEST_WORKING_DIRECTORY}")
string(JOIN ";" labels harness ${TEST_LABELS})

set(content "")
set(registered "")
foreach(marked IN LISTS lines)
    # Brackets outside a name (the tags' array) are JSON's own; a ";" stays a mark.
    string(REPLACE "${open_mark}" "[" line "${marked}")
    string(REPLACE "${close_mark}" "]" line "${line}")
    string(JSON event ERROR_VARIABLE not_json GET "${line}" event)
    if(not_json OR NOT event STREQUAL "discovered")
        continue()
    endif()
    string(JSON kind GET "${line}" type)
    string(JSON name GET "${line}" name)
    string(FIND "${name}" "${nul}" nul_at)
    if(NOT nul_at EQUAL -1)
        harness_without_nul(name "${name}")
    endif()
    string(REPLACE "${semicolon_mark}" ";" name "${name}")
    if(NOT nul_at EQUAL -1)
        message(WARNING "${TEST_EXECUTABLE}: the test \"${name}\" is not registered with CTest: "
                        "a CTest name cannot hold a NUL")
        continue()
    endif()
    if(name MATCHES "[\r\n]")
        string(REPLACE "\n" "\\n" shown "${name}")
        string(REPLACE "\r" "\\r" shown "${shown}")
        message(WARNING "${TEST_EXECUTABLE}: the test \"${shown}\" is not registered with CTest: "
                        "a CTest name cannot hold a line end")
        continue()
    endif()
    if(kind STREQUAL "bench")
        set(kind benchmark)
    endif()
    harness_bracket(test_name "${TEST_PREFIX}${name}${TEST_SUFFIX}")
    # A tagged test's tags are labels of its own.
    set(own_labels "${labels};${kind}")
    string(JSON tag_count ERROR_VARIABLE untagged LENGTH "${line}" tags)
    if(NOT untagged AND tag_count GREATER 0)
        math(EXPR last_tag "${tag_count} - 1")
        foreach(index RANGE ${last_tag})
            string(JSON tag GET "${line}" tags ${index})
            list(APPEND own_labels "${tag}")
        endforeach()
    endif()
    harness_bracket(test_labels "${own_labels}")
    harness_bracket(exact "${name}")
    # A serial test runs alone in its own process too: beside no other CTest test.
    string(JSON serial ERROR_VARIABLE not_serial GET "${line}" serial)
    set(run_serial "")
    if(NOT not_serial AND serial)
        set(run_serial "\n    RUN_SERIAL TRUE")
    endif()
    # The summary of an ignored test, and of a run that matched no test; a ";" in a property's
    # value would split it, so "." stands for it.
    string(APPEND content
        "add_test(${test_name} ${emulator}${executable} --exact ${exact}${extra_args})\n"
        "set_tests_properties(${test_name} PROPERTIES\n"
        "    WORKING_DIRECTORY ${directory}\n"
        "    SKIP_REGULAR_EXPRESSION [==[ 0 passed. 0 failed. 1 ignored. ]==]\n"
        "    FAIL_REGULAR_EXPRESSION [==[ 0 passed. 0 failed. 0 ignored. ]==]\n"
        "    LABELS ${test_labels}${run_serial}${properties})\n")
    string(REPLACE ";" "\\;" listed "${TEST_PREFIX}${name}${TEST_SUFFIX}")
    list(APPEND registered "${listed}")
endforeach()
harness_bracket(registered "${registered}")
string(APPEND content "set(${TEST_LIST} ${registered})\n")
file(WRITE "${TESTS_FILE}" "${content}")
