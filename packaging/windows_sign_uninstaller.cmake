# Run by makensis on the uninstaller it has just made, before it packs it
# into the installer (its !uninstfinalize, which
# windows_sign_program.cmake adds when a key is given): signs it in place,
# so that the Uninstall.exe an installer writes carries a signature of its
# own rather than a header that still points at the installer's.
#
#   cmake -DGREETING_UNINSTALLER=FILE -DCPACK_GREETING_SOURCE_DATE_EPOCH=N -P windows_sign_uninstaller.cmake
#
# The key and certificate come from the environment that cpack handed down
# to makensis (packaging/windows_signing.cmake).

include(${CMAKE_CURRENT_LIST_DIR}/windows_signing.cmake)
if(NOT greeting_signing)
  message(FATAL_ERROR "the uninstaller is to be signed, but GREETING_SIGN_KEY and GREETING_SIGN_CERT are not set")
endif()
if(NOT EXISTS "${GREETING_UNINSTALLER}")
  message(FATAL_ERROR "there is no uninstaller ${GREETING_UNINSTALLER} to sign")
endif()
# makensis reads it back; nobody runs it from here.
greeting_sign("${GREETING_UNINSTALLER}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
