# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one veltrane-calc case and checks its exit status, its standard output and, when given,
# its one line of standard error.
#   cmake -DPROGRAM=... -DARGS="a|b" -DSTATUS=N [-DEXPECTED=file | -DEXPECTED_TEXT=text |
#         -DSTDOUT_MATCHES=regex | -DOUTPUT_FILE=path] [-DSTDOUT_LACKS=regex] [-DMAX_WIDTH=columns]
#         [-DLAUNCHER="program|argument"] [-DEMULATOR="wine64|..."]
#         [-DINPUT=file [-DINPUT_REPEAT=text -DREPEAT=N]] [-DSTDERR=regex] -P run_case.cmake
# Without an expected output, standard output must stay empty. Standard input is INPUT, or
# /dev/null; with INPUT_REPEAT, INPUT is first written with that text N times. <LF> in an
# argument stands for a line break. A LAUNCHER runs the program (and takes its output).
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" launcher "${LAUNCHER}")
string(ASCII 10 newline)
string(REPLACE "<LF>" "${newline}" args "${args}")
if(DEFINED EMULATOR)  # a cross build's program runs under it
    string(REPLACE "|" ";" emulator "${EMULATOR}")
    set(PROGRAM ${emulator} ${PROGRAM})
endif()
if(DEFINED INPUT_REPEAT)
    string(REPLACE "<LF>" "${newline}" line "${INPUT_REPEAT}")
    string(REPEAT "${line}" ${REPEAT} text)
    file(WRITE ${INPUT} "${text}")
elseif(NOT DEFINED INPUT)
    set(INPUT /dev/null)
endif()
if(DEFINED OUTPUT_FILE)
    execute_process(COMMAND ${launcher} ${PROGRAM} ${args} INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT_FILE}
                    RESULT_VARIABLE status ERROR_VARIABLE err)
    set(out "")
else()
    execute_process(COMMAND ${launcher} ${PROGRAM} ${args} INPUT_FILE ${INPUT}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
if(NOT status STREQUAL STATUS)
    message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED MAX_WIDTH)
    math(EXPR wider "${MAX_WIDTH} + 1")
    string(REPEAT "[^\n]" ${wider} wide_line)
    if(out MATCHES "${wide_line}")
        message(FATAL_ERROR "a line of stdout is wider than ${MAX_WIDTH} columns:\n${out}")
    endif()
endif()
if(DEFINED STDOUT_LACKS AND out MATCHES "${STDOUT_LACKS}")
    message(FATAL_ERROR "stdout holds '${STDOUT_LACKS}':\n${out}")
endif()
if(DEFINED STDOUT_MATCHES)
    if(NOT out MATCHES "${STDOUT_MATCHES}")
        message(FATAL_ERROR "stdout does not match '${STDOUT_MATCHES}':\n${out}")
    endif()
else()
    set(expected "")
    if(DEFINED EXPECTED)
        file(READ ${EXPECTED} expected)
    elseif(DEFINED EXPECTED_TEXT)
        set(expected "${EXPECTED_TEXT}${newline}")
    endif()
    if(NOT out STREQUAL expected)
        message(FATAL_ERROR "stdout differs\n--- got:\n${out}\n--- expected:\n${expected}")
    endif()
endif()
if(DEFINED STDERR)
    if(NOT err MATCHES "^veltrane-calc: ${STDERR}[^\n]*\n$")
        message(FATAL_ERROR "stderr is not one line matching '${STDERR}':\n${err}")
    endif()
elseif(NOT err STREQUAL "")
    message(FATAL_ERROR "unexpected stderr:\n${err}")
endif()
