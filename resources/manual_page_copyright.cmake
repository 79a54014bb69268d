# SPDX-License-Identifier: GPL-3.0-or-later
# Puts each line of a manual page's COPYRIGHT section, as --version wrote it, on a line of its
# own: help2man breaks the lines only before a further copyright and the free software notice.
#   cmake -DPAGE=file.1 -P manual_page_copyright.cmake
file(READ ${PAGE} page)
string(FIND "${page}" "\n.SH COPYRIGHT\n" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no COPYRIGHT section")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${page}" 0 ${start} before)
string(SUBSTRING "${page}" ${start} -1 section)
string(FIND "${section}" "\n.SH " end)  # the next section, if any
set(after "")
if(NOT end EQUAL -1)
    string(SUBSTRING "${section}" ${end} -1 after)
    string(SUBSTRING "${section}" 0 ${end} section)
endif()
# A line of text right after another gets a break before it. Matches do not overlap, so of
# three lines in a row the second and third are parted on the next round.
set(parted "")
while(NOT parted STREQUAL section)
    set(parted "${section}")
    string(REGEX REPLACE "\n([^.\n][^\n]*)\n([^.\n])" "\n\\1\n.br\n\\2" section "${section}")
endwhile()
file(WRITE ${PAGE} "${before}${section}${after}")
