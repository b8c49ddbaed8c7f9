# Run by CPack after each Windows generator, after windows_msi.cmake: signs
# the NSIS installer, and after the ZIP the Windows Installer package made
# from its files.  The ZIP itself carries no signature; its greeting.exe
# does.

include(${CMAKE_CURRENT_LIST_DIR}/windows_signing.cmake)
if(NOT greeting_signing)
  return()
endif()

set(mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
if(CPACK_GENERATOR STREQUAL "NSIS")
  foreach(package IN LISTS CPACK_PACKAGE_FILES)
    greeting_sign("${package}" PERMISSIONS ${mode})
  endforeach()
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  greeting_sign("${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi" PERMISSIONS ${mode})
endif()
