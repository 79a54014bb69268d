# Runs one veltrane-calc case and checks its exit status, its standard output against a file
# (no file: nothing on standard output) and, when given, its one line of standard error.
#   cmake -DPROGRAM=... -DARGS="a|b" -DSTATUS=N [-DEXPECTED=file] [-DSTDERR=regex] -P run_case.cmake
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${args}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL STATUS)
    message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\nstdout:\n${out}\nstderr:\n${err}")
endif()
set(expected "")
if(DEFINED EXPECTED)
    file(READ ${EXPECTED} expected)
endif()
if(NOT out STREQUAL expected)
    message(FATAL_ERROR "stdout differs\n--- got:\n${out}\n--- expected:\n${expected}")
endif()
if(DEFINED STDERR)
    if(NOT err MATCHES "^veltrane-calc: ${STDERR}[^\n]*\n$")
        message(FATAL_ERROR "stderr is not one line matching '${STDERR}':\n${err}")
    endif()
elseif(NOT err STREQUAL "")
    message(FATAL_ERROR "unexpected stderr:\n${err}")
endif()
