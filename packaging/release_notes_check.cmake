# Run by CPack before each generator: a release is made only with its
# notes, so no package goes out whose change log would not say what it
# changed.
if(NOT CPACK_GREETING_RELEASE_NOTES_LISTED)
  message(FATAL_ERROR "greeting ${CPACK_PACKAGE_VERSION} is not in the release notes"
                      " ${CPACK_GREETING_RELEASE_NOTES}: add its heading"
                      " (## ${CPACK_PACKAGE_VERSION} (YYYY-MM-DD)) and its changes there first")
endif()
