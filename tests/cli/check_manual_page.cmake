# SPDX-License-Identifier: GPL-3.0-or-later
# Renders a manual page as man does, with every groff warning on, and fails on any warning or a
# missing section.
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
