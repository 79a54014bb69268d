# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary root and composes the AppStream catalogue from it, as a
# distribution does: no warning or error, and the component with its icon in the result.
#   cmake -DAPPSTREAMCLI=... -DBUILD=dir -DWORK=dir -P compose.cmake
file(REMOVE_RECURSE ${WORK})
set(ENV{DESTDIR} ${WORK}/root)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${APPSTREAMCLI} compose --no-net --no-color --origin=veltrane
                        --print-report=full --result-root=${WORK}/result ${WORK}/root
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR out MATCHES "(WARNING|ERROR|[EWI]: )")
    message(FATAL_ERROR "appstreamcli compose, status ${status}:\n${out}")
endif()
file(GLOB catalogue ${WORK}/result/usr/share/swcatalog/xml/*.xml.gz)
file(GLOB icon ${WORK}/result/usr/share/swcatalog/icons/veltrane/64x64/com.veltrane.Veltrane.png)
if(NOT catalogue OR NOT icon)
    message(FATAL_ERROR "the catalogue lacks the component or its 64x64 icon:\n${out}")
endif()
