# Run by CPack after it has made the .deb: builds it again with dpkg-deb
# from the same tree, which
#  - adds the Static-Built-Using field (CPack writes only the fields it
#    knows),
#  - gives every directory and archive member the modes Debian expects
#    whatever the umask of the build (CPack takes them from the files it
#    wrote), and
#  - writes the archives in name order with root as owner and
#    SOURCE_DATE_EPOCH as the latest time stamp,
# so the same source gives the same package.

find_program(dpkg_deb dpkg-deb REQUIRED)
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_GREETING_SOURCE_DATE_EPOCH}")

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/deb-tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND "${dpkg_deb}" --raw-extract "${package}" "${tree}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not unpack ${package}")
  endif()
  if(CPACK_GREETING_STATIC_BUILT_USING)
    # CPack ends the control file with an empty line, which would start a
    # second paragraph.
    file(READ "${tree}/DEBIAN/control" control)
    string(STRIP "${control}" control)
    file(WRITE "${tree}/DEBIAN/control"
         "${control}\nStatic-Built-Using: ${CPACK_GREETING_STATIC_BUILT_USING}\n")
  endif()

  file(GLOB_RECURSE directories LIST_DIRECTORIES true "${tree}/*")
  foreach(path IN LISTS directories)
    if(IS_DIRECTORY "${path}")
      file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                       WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
  file(CHMOD "${tree}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                   WORLD_READ WORLD_EXECUTE)
  file(GLOB control_files "${tree}/DEBIAN/*")
  file(CHMOD ${control_files} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

  file(REMOVE "${package}")
  execute_process(COMMAND "${dpkg_deb}" --root-owner-group -Zgzip -z9 --build "${tree}" "${package}"
                  OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not build ${package}")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
