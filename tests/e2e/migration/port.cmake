# Ports SUITE with the sed script SCRIPT into OUTPUT, whose failures name the suite's own file
# and lines (PATH): cmake -DSED=... -DSCRIPT=... -DSUITE=... -DPATH=... -DOUTPUT=... -P port.cmake
execute_process(COMMAND ${SED} -f ${SCRIPT} ${SUITE} OUTPUT_VARIABLE ported
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "sed -f ${SCRIPT} ${SUITE} failed (${status})")
endif()
file(WRITE ${OUTPUT} "#line 1 \"${PATH}\"\n${ported}")
