# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the service worker (OUT) from its source (IN) with the build's version: a digest of
# every other file in the page's folder (DIR), so that any change to them makes a new worker.
#   cmake -DDIR=... -DIN=... -DOUT=... -P stamp_worker.cmake
file(GLOB files LIST_DIRECTORIES false ${DIR}/*)
list(REMOVE_ITEM files ${OUT})
list(SORT files)
set(digests "")
foreach(file ${files})
    file(SHA256 ${file} digest)
    string(APPEND digests "${digest}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 VELTRANE_WEB_VERSION)
configure_file(${IN} ${OUT} @ONLY)
