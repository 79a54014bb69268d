# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build tree into a scratch folder, checks that it holds
# exactly the expected files with modes that do not depend on the builder, that its programs and
# the workbench module carry no RUNPATH and, given HARDENING_CHECK, are hardened, and that
# lintian reports no error or warning.
#   cmake -DDPKG_DEB=... -DLINTIAN=... -DHARDENING_CHECK=... -DCPACK=... -DBUILD=dir -DWORK=dir
#         -DEXPECTED=file -DWORKBENCH_MODULE=path -P debian_package.cmake
# (the module's path from the programs' folder, as the calculator looks for it)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# Packed under a strict umask, which must not narrow the package's directories.
execute_process(COMMAND sh -c "umask 077 && exec \"$@\"" sh
                        ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${WORK}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
file(GLOB package ${WORK}/veltrane_*.deb)
if(NOT status EQUAL 0 OR NOT package)
    message(FATAL_ERROR "cpack failed:\n${out}")
endif()

execute_process(COMMAND ${DPKG_DEB} --contents ${package} OUTPUT_VARIABLE listing
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "\\./usr/[^\n]*[^/\n]\n" files "${listing}")
list(TRANSFORM files STRIP)
list(SORT files)
file(STRINGS ${EXPECTED} expected)
if(NOT files STREQUAL expected)
    string(REPLACE ";" "\n" got "${files}")
    message(FATAL_ERROR "the package holds:\n${got}")
endif()

# Modes and owners as Debian wants them, whoever built the package under whatever umask:
# directories and programs 0755, every other file (the module too) 0644, all root's.
string(REGEX MATCHALL "[^\n]+" entries "${listing}")
foreach(entry ${entries})
    if(NOT entry MATCHES "^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--) root/root ")
        message(FATAL_ERROR "a mode or owner that depends on the builder:\n${entry}")
    endif()
    if(entry MATCHES "^-rwx" AND NOT entry MATCHES "\\./usr/bin/[^/]+$")
        message(FATAL_ERROR "an executable that is no program:\n${entry}")
    endif()
endforeach()

execute_process(COMMAND ${DPKG_DEB} -x ${package} ${WORK}/root COMMAND_ERROR_IS_FATAL ANY)
# The calculator finds the workbench module from its own folder.
if(NOT EXISTS ${WORK}/root/usr/bin/${WORKBENCH_MODULE})
    message(FATAL_ERROR "no workbench module at usr/bin/${WORKBENCH_MODULE}")
endif()
foreach(program veltrane veltrane-calc ${WORKBENCH_MODULE})
    file(READ ${WORK}/root/usr/bin/${program} binary HEX LIMIT 0)  # present
    execute_process(COMMAND readelf -d ${WORK}/root/usr/bin/${program} OUTPUT_VARIABLE dynamic)
    if(dynamic MATCHES "R(UN)?PATH")
        message(FATAL_ERROR "${program} carries a search path:\n${dynamic}")
    endif()
    # Control-flow protection marks a program only when every object in it is marked, and
    # Debian 12's C start files are not: no program linked there can show it.
    if(HARDENING_CHECK)
        execute_process(COMMAND ${HARDENING_CHECK} --nocfprotection --verbose
                                ${WORK}/root/usr/bin/${program}
                        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
        # An object whose only calls glibc could check are memcpy, memmove and memset, each of
        # whose sizes the compiler proved, has no checked call to show: "only unprotected
        # functions found". Its other checks still hold.
        string(REGEX REPLACE "\n[\t ]*unprotected: (memcpy|memmove|memset)" "" other "${out}")
        if(NOT status EQUAL 0 AND out MATCHES "only unprotected functions found"
           AND NOT other MATCHES "unprotected: ")
            execute_process(COMMAND ${HARDENING_CHECK} --nocfprotection --nofortify
                                    ${WORK}/root/usr/bin/${program}
                            RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
        endif()
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "${program} is not hardened:\n${out}")
        endif()
    endif()
endforeach()

execute_process(COMMAND ${LINTIAN} --fail-on error,warning ${package}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lintian:\n${out}${err}")
endif()
