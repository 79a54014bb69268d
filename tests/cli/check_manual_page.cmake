# SPDX-License-Identifier: GPL-3.0-or-later
# Renders a manual page as man does, with every groff warning on, and fails on any warning, a
# missing section, or an option's tag that runs into its text (more than the option and its
# value before the text's line).
#   cmake -DGROFF=... -DPAGE=file.1 -DSECTIONS="NAME|SYNOPSIS" -P check_manual_page.cmake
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
