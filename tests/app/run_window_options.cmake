# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the window program with no display in the environment and checks its exit status and
# that its standard output and standard error match.
#   cmake -DPROGRAM=... -DARGS="a|b" -DSTATUS=N [-DSTDOUT=regex] [-DSTDERR=regex]
#         [-DOUTPUT_FILE=path] -P run_window_options.cmake
string(REPLACE "|" ";" args "${ARGS}")
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})
if(DEFINED OUTPUT_FILE)
    set(out "")
    execute_process(COMMAND ${PROGRAM} ${args} INPUT_FILE /dev/null OUTPUT_FILE ${OUTPUT_FILE}
                    RESULT_VARIABLE status ERROR_VARIABLE err)
else()
    execute_process(COMMAND ${PROGRAM} ${args} INPUT_FILE /dev/null
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
if(NOT status STREQUAL STATUS OR (DEFINED STDOUT AND NOT out MATCHES "${STDOUT}")
   OR (DEFINED STDERR AND NOT err MATCHES "${STDERR}"))
    message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n"
                        "stdout (expected '${STDOUT}'):\n${out}\nstderr (expected '${STDERR}'):\n${err}")
endif()
