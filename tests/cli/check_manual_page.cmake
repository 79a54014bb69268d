# SPDX-License-Identifier: GPL-3.0-or-later
# Renders a manual page as man does, with every groff warning on, and fails on any warning, a
# missing section, an option's tag that runs into its text (more than the option and its value
# before the text's line), the program's --help summary beside the page's own description, or
# two lines of the copyright notice run together.
#   cmake -DGROFF=... -DPAGE=file.1 -DPROGRAM=... -DSECTIONS="NAME|SYNOPSIS"
#         -P check_manual_page.cmake
execute_process(COMMAND ${GROFF} -ww -man -Tutf8 -z ${PAGE}
                RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff on ${PAGE}: status ${status}\n${warnings}")
endif()
file(READ ${PAGE} text)
string(REPLACE "|" ";" sections "${SECTIONS}")
foreach(section IN LISTS sections)
    if(NOT text MATCHES "\n\\.SH \"?${section}")
        message(FATAL_ERROR "${PAGE} has no ${section} section")
    endif()
endforeach()
file(STRINGS ${PAGE} lines)
set(tag_next FALSE)
foreach(line IN LISTS lines)
    if(tag_next AND line MATCHES "^[^ ]+ [^ ]+ ")
        message(FATAL_ERROR "${PAGE}: the tag runs into its text: ${line}")
    endif()
    set(tag_next FALSE)
    if(line STREQUAL ".TP")
        set(tag_next TRUE)
    endif()
endforeach()

# The page describes the program once: --help's summary (the line after the usage) is not in it.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "^[^\n]*\n([^\n]+)" summary "${help}")
string(REPLACE "-" "\\-" summary "${CMAKE_MATCH_1}")
string(FIND "${text}" "${summary}" found)
if(NOT found EQUAL -1)
    message(FATAL_ERROR "${PAGE} repeats --help's summary: ${summary}")
endif()

# Each line of the copyright notice stands on its own: no two lines of text in a row.
set(in_copyright FALSE)
set(after_text FALSE)
foreach(line IN LISTS lines)
    if(line MATCHES "^\\.SH")
        set(in_copyright FALSE)
        if(line STREQUAL ".SH COPYRIGHT")
            set(in_copyright TRUE)
        endif()
    elseif(in_copyright AND after_text AND NOT line MATCHES "^\\.")
        message(FATAL_ERROR "${PAGE}: a copyright line runs into the one before: ${line}")
    endif()
    set(after_text FALSE)
    if(NOT line MATCHES "^\\.")
        set(after_text TRUE)
    endif()
endforeach()
