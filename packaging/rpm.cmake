# The RPM packages of a Linux build, for the Red Hat family, which cpack
# makes beside the .deb when Debian's rpm tools are installed:
#
#   greeting-<version>-1.<arch>.rpm  the program of the build as it was
#                                    built and tested
#   greeting-<version>-1.src.rpm     the recipe and the source archive (the
#                                    last commit), to rebuild it from source
#
# rpmbuild makes both from its recipe, packaging/greeting.rpm.in, which
# this file fills in with the package's version, texts and change log
# (GREETING_RPM_CHANGELOG, from the release notes: cmake/install.cmake);
# packaging/rpm_packages.cmake runs it after the .deb is made, and signs
# the packages with the gpg key named by GREETING_RPM_KEY in the
# environment of cpack, when it is set.  Included by cmake/install.cmake,
# which has set compiler_target, the compiler's GNU triple.

# The architecture as the Red Hat family names it: Debian's armhf is its
# armv7hl (ARMv7 with hardware floating point), and an x86 of 32 bits is
# i686 whatever the triple says.
string(REGEX MATCH "^[^-]+" greeting_rpm_cpu "${compiler_target}")
if(greeting_rpm_cpu MATCHES "^arm" AND compiler_target MATCHES "gnueabihf$")
  set(CPACK_GREETING_RPM_ARCH armv7hl)
elseif(greeting_rpm_cpu MATCHES "^i[3-6]86$")
  set(CPACK_GREETING_RPM_ARCH i686)
else()
  set(CPACK_GREETING_RPM_ARCH "${greeting_rpm_cpu}")
endif()

# A summary starts with a capital letter in the family's packages.
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 summary_first)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 summary_rest)
string(TOUPPER "${summary_first}" summary_first)
set(GREETING_RPM_SUMMARY "${summary_first}${summary_rest}")
# rpm tools look for the recipe in a source package under the package's
# name and rpm's own extension for it: under any other name rpmlint finds
# none in the source package (and fails it), nor does a
# distribution's rebuild.
set(CPACK_GREETING_RPM_RECIPE ${CMAKE_BINARY_DIR}/greeting.spec)
configure_file(${install_root}/packaging/greeting.rpm.in ${CPACK_GREETING_RPM_RECIPE} @ONLY)
set(CPACK_GREETING_SOURCE_DIR ${install_root})
set(CPACK_GREETING_BUILD_DIR ${CMAKE_BINARY_DIR})
list(APPEND CPACK_POST_BUILD_SCRIPTS ${install_root}/packaging/rpm_packages.cmake)
