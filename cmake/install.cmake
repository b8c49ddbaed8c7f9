# Installing greeting and packaging it as a Debian package.
#
#   cmake --install BUILD [--prefix DIR]   bin/greeting and share/man/man1/greeting.1
#   cpack --config BUILD/CPackConfig.cmake  greeting_<version>_<arch>.deb
#
# The package is meant to be built from a Release build, whose binary is
# linked statically (cmake/release.cmake), so it depends on no library.

include(GNUInstallDirs)

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH install_root)

install(TARGETS greeting RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${install_root}/man/greeting.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(PROJECT_VERSION)
  set(greeting_version ${PROJECT_VERSION})
else()
  set(greeting_version 1.0.0)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME greeting)
set(CPACK_PACKAGE_VERSION ${greeting_version})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "greeting maintainers <greeting@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "greet the person at a computer-lab keyboard")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "greeting draws a banner, asks for a first name, a surname and a year of\n"
  "birth, answers with a greeting and the age, and pauses; a reply with\n"
  "text is run as a command through the command interpreter.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# Debian keeps manual pages and change logs compressed and wants a few more
# files in the package than `cmake --install` puts in place; the script adds
# them in CPack's staging directory, so a plain install stays as it is.
set(CPACK_PRE_BUILD_SCRIPTS ${install_root}/packaging/debian_files.cmake)
set(CPACK_GREETING_PACKAGING_DIR ${install_root}/packaging)
set(CPACK_GREETING_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_GREETING_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/greeting)
set(CPACK_GREETING_LINTIANDIR ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides)
include(CPack)
