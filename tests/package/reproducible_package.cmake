# SPDX-License-Identifier: GPL-3.0-or-later
# Clones the last commit twice, at two different paths, and builds the package in each clone as
# scripts/package.sh does (the release preset without the tests, packed under umask 022), each
# under its own umask, time zone and locale; the two packages must be equal byte for byte. Run
# without SOURCE_DATE_EPOCH, so that the build takes it from the commit; a tree exported without
# its history (git archive) is configured too, and must say that it takes the changelog's date.
#   cmake -DGIT=... -DDPKG_DEB=... -DSOURCE=dir -DWORK=dir -P reproducible_package.cmake
file(REMOVE_RECURSE ${WORK})
set(packages "")
# Each build's umask, TZ and LC_ALL (POSIX time zones, which need no tzdata).
set(first_builder 022 UTC0 C)
set(second_builder 077 <+0545>-5:45 C.UTF-8)
foreach(clone first second)
    set(tree ${WORK}/${clone}/veltrane)
    if(clone STREQUAL second)
        set(tree ${WORK}/${clone}/at/a/longer/path/veltrane)
    endif()
    list(GET ${clone}_builder 0 umask)
    list(GET ${clone}_builder 1 tz)
    list(GET ${clone}_builder 2 locale)
    set(as_builder sh -c "umask $1 && shift && exec \"$@\"" sh ${umask}
        ${CMAKE_COMMAND} -E env TZ=${tz} LC_ALL=${locale})
    execute_process(COMMAND ${as_builder} ${GIT} clone --quiet --no-hardlinks ${SOURCE} ${tree}
                    COMMAND_ERROR_IS_FATAL ANY)
    foreach(step "--preset;release;-DVELTRANE_BUILD_TESTS=OFF" "--build;--preset;release")
        execute_process(COMMAND ${as_builder} ${CMAKE_COMMAND} ${step} WORKING_DIRECTORY ${tree}
                        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "cmake ${step} in ${tree}:\n${out}")
        endif()
    endforeach()
    # scripts/package.sh packs under umask 022, which the package's own members take.
    execute_process(COMMAND ${as_builder} sh -c "umask 022 && exec \"$@\"" sh
                            ${CMAKE_CPACK_COMMAND} -G DEB WORKING_DIRECTORY ${tree}/build/release
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(GLOB package ${tree}/build/release/veltrane_*.deb)
    if(NOT status EQUAL 0 OR NOT package)
        message(FATAL_ERROR "cpack in ${tree}:\n${out}")
    endif()
    list(APPEND packages ${package})
endforeach()

# Exported as a release tarball is (git archive): no history, so the changelog's date.
set(exported ${WORK}/exported/veltrane)
file(MAKE_DIRECTORY ${exported})
execute_process(COMMAND ${GIT} -C ${SOURCE} archive --format=tar HEAD
                COMMAND tar -x -C ${exported} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --preset release -DVELTRANE_BUILD_TESTS=OFF
                WORKING_DIRECTORY ${exported} OUTPUT_VARIABLE out ERROR_VARIABLE out
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT out MATCHES "dated by the changelog's entry")
    message(FATAL_ERROR "the exported tree does not take the changelog's date:\n${out}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${packages} RESULT_VARIABLE differ)
if(differ)
    # Say which files differ, or else that the file times or modes do.
    set(listings "")
    set(roots "")
    foreach(package ${packages})
        get_filename_component(root ${package} DIRECTORY)
        execute_process(COMMAND ${DPKG_DEB} -x ${package} ${root}/unpacked)
        execute_process(COMMAND ${DPKG_DEB} --contents ${package} OUTPUT_VARIABLE listing)
        list(APPEND listings "${listing}")
        list(APPEND roots ${root}/unpacked)
    endforeach()
    list(GET roots 0 first)
    list(GET roots 1 second)
    set(report "")
    file(GLOB_RECURSE files RELATIVE ${first} ${first}/*)
    foreach(file ${files})
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first}/${file}
                                ${second}/${file} RESULT_VARIABLE unequal)
        if(unequal)
            string(APPEND report "  ${file}\n")
        endif()
    endforeach()
    list(GET listings 0 listing)
    if(NOT report AND NOT "${listings}" STREQUAL "${listing};${listing}")
        set(report "  no file, but the listings:\n${listings}")
    endif()
    message(FATAL_ERROR "the two packages differ:\n${report}")
endif()
