# Installing greeting and packaging it.
#
#   cmake --install BUILD [--prefix DIR]
#       Linux: bin/greeting and share/man/man1/greeting.1
#       Windows: greeting.exe, README.txt and LICENSE.txt
#       Web: the page's files
#   cpack --config BUILD/CPackConfig.cmake
#       Linux: greeting_<version>_<arch>.deb
#       Windows: greeting-<version>-win64.zip, greeting-<version>-win64.exe
#       (an NSIS installer) and greeting-<version>-win64.msi (a Windows
#       Installer package, made with wixl), win32 for the 32-bit build
#       Web: greeting-<version>-web.zip, the page's folder (cmake/web.cmake)
#
# The packages are meant to be built from a Release build, whose binary is
# linked statically (cmake/release.cmake), so they depend on no library.
#
# Settings:
#   GREETING_MAINTAINER   who answers for the packages, "Name <address>"
#                         (Debian's Maintainer and the change log's
#                         signature); by default the author of the tree's
#                         last commit, the release's own, so that the same
#                         source still gives the same bytes
#   GREETING_VERSION      the packages' version, the project's by default
#                         (CMakeLists.txt); another one makes packages for
#                         checking upgrades from an older version
#   GREETING_RELEASE_NOTES  the release notes the change log is made from,
#                         CHANGELOG.md by default (cmake/release_notes.cmake);
#                         cpack refuses a version they do not list
# and, read from the environment when cpack runs, the Authenticode key that
# signs the Windows program and packages (GREETING_SIGN_KEY,
# GREETING_SIGN_CERT, GREETING_SIGN_PASS_FILE: packaging/windows_signing.cmake).
# Every date a package carries (the change log's, the manual page's, the
# time stamps inside the archives) is SOURCE_DATE_EPOCH: taken from the
# environment when set, else the time of the last commit, so the same
# source gives the same bytes.

include(GNUInstallDirs)

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH install_root)

set(GREETING_MAINTAINER "" CACHE STRING
    "Maintainer of the packages, \"Name <address>\"; empty: the author of the last commit")
# Build folders configured before the default was the release commit's
# author keep the placeholder that was the default then.
if(GREETING_MAINTAINER STREQUAL "greeting maintainers <greeting@example.org>")
  set_property(CACHE GREETING_MAINTAINER PROPERTY VALUE "")
endif()
if(NOT GREETING_VERSION)
  set(GREETING_VERSION ${PROJECT_VERSION})
endif()
set(GREETING_RELEASE_NOTES "${install_root}/CHANGELOG.md" CACHE FILEPATH
    "The release notes the packages' change log is made from")

# The release's date, in seconds since 1970.
find_package(Git QUIET)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(GREETING_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(GIT_FOUND AND EXISTS ${install_root}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${install_root} log -1 --format=%ct
                  OUTPUT_VARIABLE GREETING_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_failed)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${install_root} log -1 "--format=%an <%ae>"
                  OUTPUT_VARIABLE greeting_last_author OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  # A new commit changes the date: configure again after one.
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${install_root} rev-parse --path-format=absolute --git-path logs/HEAD
                  OUTPUT_VARIABLE git_head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(git_head_log AND EXISTS "${git_head_log}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_head_log}")
  endif()
endif()
if(NOT GREETING_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  # A source tree without its history: the date of its top file.
  file(TIMESTAMP ${install_root}/CMakeLists.txt GREETING_SOURCE_DATE_EPOCH "%s" UTC)
endif()
# Who answers for the packages: the setting, else the release commit's
# author; a tree without its history names its authors, at no address.
if(NOT GREETING_MAINTAINER)
  if(greeting_last_author MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
    set(GREETING_MAINTAINER "${greeting_last_author}")
  else()
    set(GREETING_MAINTAINER "The greeting authors <greeting@localhost>")
    message(WARNING "no commit names the packages' maintainer: set -DGREETING_MAINTAINER=\"Name <address>\"")
  endif()
endif()
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${GREETING_SOURCE_DATE_EPOCH})
string(TIMESTAMP greeting_page_date "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")

# Directories the install makes are world-readable whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_NAME greeting)
set(CPACK_PACKAGE_VERSION ${GREETING_VERSION})
set(CPACK_PACKAGE_VENDOR "The greeting authors")
set(CPACK_PACKAGE_CONTACT "${GREETING_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "greet the person at a computer-lab keyboard")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "greeting draws a banner, asks for a first name, a surname and a year of\n"
  "birth, answers with a greeting and the age, and pauses; a reply with\n"
  "text is run as a command through the command interpreter.")
set(CPACK_RESOURCE_FILE_LICENSE ${install_root}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Run by cpack before each generator: fixes the time stamps it writes.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
     "set(ENV{SOURCE_DATE_EPOCH} ${GREETING_SOURCE_DATE_EPOCH})\n")
set(CPACK_GREETING_SOURCE_DATE_EPOCH ${GREETING_SOURCE_DATE_EPOCH})
set(CPACK_GREETING_OBJCOPY "${CMAKE_OBJCOPY}")

# The change logs of the .deb and the RPM, from the release notes; cpack
# refuses every package of a version they do not list
# (packaging/release_notes_check.cmake).
include(${install_root}/cmake/release_notes.cmake)
greeting_release_notes(NOTES "${GREETING_RELEASE_NOTES}" VERSION ${GREETING_VERSION}
                       MAINTAINER "${GREETING_MAINTAINER}" DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/changelog
                       RPM_CHANGELOG GREETING_RPM_CHANGELOG)
set(CPACK_GREETING_RELEASE_NOTES "${GREETING_RELEASE_NOTES}")
set(CPACK_GREETING_RELEASE_NOTES_LISTED ${greeting_release_notes_listed})
set(greeting_notes_check ${install_root}/packaging/release_notes_check.cmake)

if(WIN32)
  # Everything in the one installation folder, as Windows programs are.
  install(TARGETS greeting RUNTIME DESTINATION .)
  # Windows readers expect CR LF line ends in a text file.
  configure_file(${install_root}/packaging/README.txt ${CMAKE_BINARY_DIR}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  configure_file(${install_root}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)

  # The installer is of the program's own width, so $PROGRAMFILES is the
  # Program Files folder of that width, and the 64-bit program is installed
  # and registered without the 32-bit redirection of folders and registry.
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
    set(greeting_nsis_target "Target amd64-unicode\n")
  else()
    set(CPACK_SYSTEM_NAME win32)
    set(greeting_nsis_target "")
  endif()
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_PACKAGE_FILE_NAME greeting-${GREETING_VERSION}-${CPACK_SYSTEM_NAME})
  set(CPACK_PACKAGE_INSTALL_DIRECTORY greeting)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY greeting)
  set(CPACK_NSIS_PACKAGE_NAME greeting)
  set(CPACK_NSIS_DISPLAY_NAME "greeting ${GREETING_VERSION}")
  set(CPACK_NSIS_CONTACT "${GREETING_MAINTAINER}")
  # The Start-menu entry starts greeting.exe itself; Windows gives a
  # console program a console window of its own.
  set(CPACK_PACKAGE_EXECUTABLES greeting greeting)
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_INSTALLED_ICON_NAME greeting.exe)
  # A newer installer first runs the installed one's uninstaller (silently
  # when it runs silently itself), so an upgrade leaves one installation.
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  # Reproducible time stamps and a clean uninstall (packaging/installer.nsh).
  set(CPACK_NSIS_DEFINES
      "${greeting_nsis_target}!define GREETING_VENDOR '${CPACK_PACKAGE_VENDOR}'\n!include '${install_root}/packaging/installer.nsh'")

  # The Windows Installer package, made from the ZIP's staged files after
  # the ZIP (packaging/windows_msi.cmake).  The upgrade code is what ties
  # every version of one bitness together: it must never change.
  if(CPACK_SYSTEM_NAME STREQUAL win64)
    set(CPACK_GREETING_MSI_UPGRADE_CODE 7B0E2C4A-58D1-4F36-9A7C-3E15D2B86F01)
  else()
    set(CPACK_GREETING_MSI_UPGRADE_CODE 2D9A6F13-C4E8-4B52-8F07-A1B3C5D7E902)
  endif()
  set(CPACK_GREETING_MSI_SOURCE ${install_root}/packaging/greeting.wxs)
  # greeting.exe is signed in the staging directory before it is packed,
  # the installer and the .msi once they are made, when a key is given
  # (packaging/windows_signing.cmake).
  set(CPACK_PRE_BUILD_SCRIPTS ${greeting_notes_check} ${install_root}/packaging/windows_sign_program.cmake)
  set(CPACK_POST_BUILD_SCRIPTS ${install_root}/packaging/windows_msi.cmake
                               ${install_root}/packaging/windows_sign_packages.cmake)
elseif(EMSCRIPTEN)
  # The page's folder as it is (cmake/web.cmake), in a ZIP whose one
  # folder a web server serves.
  install(DIRECTORY ${CMAKE_BINARY_DIR}/page/ DESTINATION .
          FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME web)
  set(CPACK_PACKAGE_FILE_NAME greeting-${GREETING_VERSION}-web)
  set(CPACK_STRIP_FILES OFF)
else()
  install(TARGETS greeting RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The page carries the release's version and date.
  file(READ ${install_root}/man/greeting.1 page)
  string(REGEX REPLACE "^\\.TH GREETING 1 [^ ]+ \"greeting [^\"]*\""
         ".TH GREETING 1 ${greeting_page_date} \"greeting ${GREETING_VERSION}\"" page "${page}")
  file(WRITE ${CMAKE_BINARY_DIR}/greeting.1 "${page}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${install_root}/man/greeting.1)
  install(FILES ${CMAKE_BINARY_DIR}/greeting.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  if(greeting_static_pie)
    set(GREETING_LINTIAN_STATIC_TAG shared-library-lacks-prerequisites)
  else()
    set(GREETING_LINTIAN_STATIC_TAG statically-linked-binary)
  endif()
  configure_file(${install_root}/packaging/lintian-overrides.in ${CMAKE_BINARY_DIR}/lintian-overrides @ONLY)

  # The static C and C++ libraries linked into greeting, as Debian records
  # them: each library's source package and version.
  set(static_sources)
  foreach(library libc.a libstdc++.a libgcc.a libgcc_eh.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      continue()
    endif()
    file(REAL_PATH "${path}" path)
    execute_process(COMMAND dpkg-query -S "${path}" OUTPUT_VARIABLE owner
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(failed OR NOT owner MATCHES "^([^:, ]+)")
      continue()
    endif()
    execute_process(COMMAND dpkg-query -W "-f=\${source:Package} (= \${source:Version})" ${CMAKE_MATCH_1}
                    OUTPUT_VARIABLE source OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(source)
      list(APPEND static_sources "${source}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES static_sources)
  list(SORT static_sources)
  list(JOIN static_sources ", " GREETING_STATIC_BUILT_USING)

  set(CPACK_GENERATOR DEB)
  # The package's architecture is the one the compiler builds for, which a
  # cross build does not share with the machine (CPack would ask dpkg,
  # which answers for the machine).
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE compiler_target
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  # A machine without dpkg (one of the Red Hat family rebuilding the
  # source RPM, say) configures all the same, for the program alone.
  find_program(GREETING_DPKG dpkg)
  if(NOT failed AND GREETING_DPKG)
    execute_process(COMMAND dpkg-architecture --host-type ${compiler_target} --query DEB_HOST_ARCH
                    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET RESULT_VARIABLE failed)
  endif()
  if(NOT GREETING_DPKG)
    message(STATUS "no dpkg on this machine: cpack cannot make the Debian package here")
  elseif(failed OR NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    message(FATAL_ERROR "no Debian architecture for the compiler's target ${compiler_target}"
                        " (dpkg-architecture, from dpkg-dev, names it)")
  endif()
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  if(GREETING_STATIC)
    set(CPACK_GREETING_STATIC_BUILT_USING "${GREETING_STATIC_BUILT_USING}")
  endif()
  # Debian keeps manual pages and change logs compressed and wants a few
  # more files in the package than `cmake --install` puts in place; the
  # script adds them in CPack's staging directory, so a plain install stays
  # as it is.
  set(CPACK_PRE_BUILD_SCRIPTS ${greeting_notes_check} ${install_root}/packaging/debian_files.cmake)
  set(CPACK_POST_BUILD_SCRIPTS ${install_root}/packaging/debian_rebuild.cmake)
  set(CPACK_GREETING_PACKAGING_DIR ${install_root}/packaging)
  set(CPACK_GREETING_CHANGELOG ${CMAKE_BINARY_DIR}/changelog)
  set(CPACK_GREETING_LINTIAN_OVERRIDES ${CMAKE_BINARY_DIR}/lintian-overrides)
  set(CPACK_GREETING_MANDIR ${CMAKE_INSTALL_MANDIR})
  set(CPACK_GREETING_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/greeting)
  set(CPACK_GREETING_LINTIANDIR ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides)
  include(${install_root}/packaging/rpm.cmake)
endif()
include(CPack)
