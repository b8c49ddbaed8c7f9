# The RPM packages of a Linux build, for the Red Hat family:
#
#   cmake --build BUILD --target rpm
#       BUILD/greeting-<version>-1.<arch>.rpm  the program of BUILD as it
#                                              was built and tested
#       BUILD/greeting-<version>-1.src.rpm     the recipe and the source
#                                              archive (the last commit),
#                                              to rebuild it from source
#
# rpmbuild makes both from its recipe, packaging/greeting.rpm.in, which
# this file fills in with the package's version, texts and change-log date
# (GREETING_RPM_CHANGELOG_DATE, the release's, from cmake/install.cmake);
# packaging/rpm_packages.cmake runs it, and signs the packages with the
# gpg key named by GREETING_RPM_KEY in the environment of the build, when
# it is set.  Included by cmake/install.cmake, which has set
# compiler_target, the compiler's GNU triple.

# The architecture as the Red Hat family names it: Debian's armhf is its
# armv7hl (ARMv7 with hardware floating point), and an x86 of 32 bits is
# i686 whatever the triple says.
string(REGEX MATCH "^[^-]+" greeting_rpm_cpu "${compiler_target}")
if(greeting_rpm_cpu MATCHES "^arm" AND compiler_target MATCHES "gnueabihf$")
  set(GREETING_RPM_ARCH armv7hl)
elseif(greeting_rpm_cpu MATCHES "^i[3-6]86$")
  set(GREETING_RPM_ARCH i686)
else()
  set(GREETING_RPM_ARCH "${greeting_rpm_cpu}")
endif()

# A summary starts with a capital letter in the family's packages.
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 summary_first)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 summary_rest)
string(TOUPPER "${summary_first}" summary_first)
set(GREETING_RPM_SUMMARY "${summary_first}${summary_rest}")
# rpm tools look for the recipe in a source package under the package's
# name and rpm's own extension for it.
set(recipe ${CMAKE_BINARY_DIR}/greeting.spec)
configure_file(${install_root}/packaging/greeting.rpm.in ${recipe} @ONLY)

file(WRITE ${CMAKE_BINARY_DIR}/rpm-settings.cmake
  "set(source_dir [[${install_root}]])\n"
  "set(build_dir [[${CMAKE_BINARY_DIR}]])\n"
  "set(version [[${GREETING_VERSION}]])\n"
  "set(maintainer [[${GREETING_MAINTAINER}]])\n"
  "set(arch [[${GREETING_RPM_ARCH}]])\n"
  "set(epoch [[${GREETING_SOURCE_DATE_EPOCH}]])\n"
  "set(recipe [[${recipe}]])\n")
add_custom_target(rpm
  COMMAND ${CMAKE_COMMAND} -D settings=${CMAKE_BINARY_DIR}/rpm-settings.cmake
          -P ${install_root}/packaging/rpm_packages.cmake
  COMMENT "The RPM packages of greeting ${GREETING_VERSION} for ${GREETING_RPM_ARCH}"
  VERBATIM)
add_dependencies(rpm greeting)
