# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack on its staging tree before it packs: every directory 0755. An install makes its
# directories with the modes asked for less the builder's umask, and the package takes the
# modes it finds; the files' own modes come from install() and do not depend on it.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" ${entries})
    if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
        file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
             GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()
