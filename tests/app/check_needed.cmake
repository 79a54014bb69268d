# SPDX-License-Identifier: GPL-3.0-or-later
# The calculator starts on Qt Widgets alone: the libraries only the workbench draws with are
# the workbench module's, not the program's.
#   cmake -DPROGRAM=file -DMODULE=file -P check_needed.cmake
set(workbench_only "libQt6(Charts|OpenGL|OpenGLWidgets|Svg|Concurrent)\\.so")
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE program COMMAND_ERROR_IS_FATAL ANY)
if(program MATCHES "${workbench_only}")
    message(FATAL_ERROR "${PROGRAM} needs a library of the workbench:\n${program}")
endif()
execute_process(COMMAND readelf -d ${MODULE} OUTPUT_VARIABLE module COMMAND_ERROR_IS_FATAL ANY)
if(NOT module MATCHES "libQt6Charts\\.so")
    message(FATAL_ERROR "${MODULE} does not need Qt Charts:\n${module}")
endif()
