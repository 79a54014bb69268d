# SPDX-License-Identifier: GPL-3.0-or-later
# Clones the last commit twice, at two different paths, builds the package in each clone as
# scripts/package.sh does (the release preset, without the tests) and compares the two packages
# byte for byte. Run without SOURCE_DATE_EPOCH, so that the build takes it from the commit.
#   cmake -DGIT=... -DDPKG_DEB=... -DSOURCE=dir -DWORK=dir -P reproducible_package.cmake
file(REMOVE_RECURSE ${WORK})
set(packages "")
foreach(clone first second/at/a/longer/path)
    set(tree ${WORK}/${clone}/veltrane)
    execute_process(COMMAND ${GIT} clone --quiet --no-hardlinks ${SOURCE} ${tree}
                    COMMAND_ERROR_IS_FATAL ANY)
    foreach(step "--preset;release;-DVELTRANE_BUILD_TESTS=OFF" "--build;--preset;release")
        execute_process(COMMAND ${CMAKE_COMMAND} ${step} WORKING_DIRECTORY ${tree}
                        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "cmake ${step} in ${tree}:\n${out}")
        endif()
    endforeach()
    execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G DEB WORKING_DIRECTORY ${tree}/build/release
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(GLOB package ${tree}/build/release/veltrane_*.deb)
    if(NOT status EQUAL 0 OR NOT package)
        message(FATAL_ERROR "cpack in ${tree}:\n${out}")
    endif()
    list(APPEND packages ${package})
endforeach()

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
