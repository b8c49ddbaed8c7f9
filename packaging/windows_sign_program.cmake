# Run by CPack before each Windows generator packs its staged files: signs
# the staged greeting.exe, so the ZIP, the installer and the .msi (made
# from the ZIP's staged files) all carry the signed program.

include(${CMAKE_CURRENT_LIST_DIR}/windows_signing.cmake)

if(NOT greeting_signing)
  # Said once a cpack run, before its first package.
  if(CPACK_GENERATOR STREQUAL "ZIP")
    message(STATUS "greeting.exe, the installer and the .msi are unsigned:"
                   " GREETING_SIGN_KEY and GREETING_SIGN_CERT are not set")
  endif()
  return()
endif()

set(program "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/greeting.exe")
if(NOT EXISTS "${program}")
  message(FATAL_ERROR "greeting.exe is not in the staging directory ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
# As the install made it.
greeting_sign("${program}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                       WORLD_READ WORLD_EXECUTE)

# The installer's uninstaller is made inside makensis, which hands it to
# this command before packing it, so that it is signed too.
if(CPACK_GENERATOR STREQUAL "NSIS")
  string(APPEND CPACK_NSIS_DEFINES
         "\n!uninstfinalize '\"${CMAKE_COMMAND}\" -DGREETING_UNINSTALLER=\"%1\""
         " -DCPACK_GREETING_SOURCE_DATE_EPOCH=${CPACK_GREETING_SOURCE_DATE_EPOCH}"
         " -P \"${CMAKE_CURRENT_LIST_DIR}/windows_sign_uninstaller.cmake\"' = 0")
endif()
