# Run by CPack after it has made the .deb (packaging/rpm.cmake): makes the
# binary package of the build's program and the source package with
# rpmbuild, beside the .deb, and signs both when GREETING_RPM_KEY names a
# gpg key.  Without rpmbuild it says so and makes none.
#
# The packages come out the same from the same source: their build time,
# and every file time in them, is SOURCE_DATE_EPOCH, the build host is
# named "localhost", each file's owner and mode are set by the recipe, the
# payload is compressed without a time stamp, and gpg signs at
# SOURCE_DATE_EPOCH.  The build's own tools strip the program and
# compress its page (in the recipe), so the machine's strip, which knows no
# other architecture, is not run on it.

find_program(rpmbuild rpmbuild)
find_program(git git)
if(NOT rpmbuild)
  message(NOTICE "no RPM packages: rpmbuild is missing (Debian's rpm package has it)")
  return()
endif()
set(source_dir "${CPACK_GREETING_SOURCE_DIR}")
set(build_dir "${CPACK_GREETING_BUILD_DIR}")
set(recipe "${CPACK_GREETING_RPM_RECIPE}")
set(arch "${CPACK_GREETING_RPM_ARCH}")
set(epoch "${CPACK_GREETING_SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
# Beside the .deb, in the folder cpack makes its packages in.
set(packages_dir "${CPACK_PACKAGE_DIRECTORY}")

set(topdir ${CPACK_TOPLEVEL_DIRECTORY}/rpm)
file(REMOVE_RECURSE ${topdir})
file(MAKE_DIRECTORY ${topdir}/SOURCES)
set(name greeting-${CPACK_PACKAGE_VERSION}-1)
file(REMOVE ${packages_dir}/${name}.${arch}.rpm ${packages_dir}/${name}.src.rpm)
set(macros
  --define "_rpmdir ${packages_dir}"
  --define "_srcrpmdir ${packages_dir}"
  --define "_rpmfilename %{NAME}-%{VERSION}-%{RELEASE}.%{ARCH}.rpm"
  --define "packager ${CPACK_PACKAGE_CONTACT}"
  --define "_docdir_fmt %{NAME}"
  --define "_buildhost localhost"
  --define "source_date_epoch_from_changelog 0"
  --define "use_source_date_epoch_as_buildtime 1"
  --define "clamp_mtime_to_source_date_epoch 1"
  --define "_build_id_links none"
  --define "__os_install_post %{nil}"
  --define "_binary_payload w9.gzdio"
  --define "_source_payload w9.gzdio")

function(run what directory)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${directory} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not make ${what}")
  endif()
endfunction()

# The build requirements are those of a build from source, and name the
# family's packages, which no Debian machine's rpm database lists.
run("the binary package" ${source_dir} ${rpmbuild} ${macros} --quiet -bb --nodeps --build-in-place
    --target ${arch}-linux --define "_topdir ${topdir}" --define "greeting_build ${build_dir}"
    ${recipe})
set(packages ${packages_dir}/${name}.${arch}.rpm)

# The source package holds the last commit: a tree without its history
# has no source archive to give.
if(git AND EXISTS ${source_dir}/.git)
  execute_process(COMMAND ${git} -C ${source_dir} diff --quiet HEAD RESULT_VARIABLE changed)
  if(changed)
    message(NOTICE "the source package holds the last commit, without the changes made since")
  endif()
  set(archive ${topdir}/SOURCES/greeting-${CPACK_PACKAGE_VERSION}.tar.gz)
  run("the source archive" ${source_dir} ${git} archive --format=tar.gz --prefix=greeting-${CPACK_PACKAGE_VERSION}/
      --output=${archive} HEAD)
  # The source package keeps the modes its files have here, whatever the
  # umask of the build.
  cmake_path(GET recipe FILENAME recipe_name)
  file(COPY_FILE ${recipe} ${topdir}/SOURCES/${recipe_name})
  file(CHMOD ${archive} ${topdir}/SOURCES/${recipe_name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  # It also records the build's scripts with their paths expanded: those
  # of the family's build systems, and the archive's beside the recipe, so
  # that no folder of this build shows in it.
  run("the source package" ${topdir}/SOURCES ${rpmbuild} ${macros} --quiet -bs
      --define "_topdir /builddir/build" --define "_sourcedir ." ${recipe_name})
  list(APPEND packages ${packages_dir}/${name}.src.rpm)
else()
  message(NOTICE "no source package: ${source_dir} is not a git checkout")
endif()

list(JOIN packages " " made)
if(NOT "$ENV{GREETING_RPM_KEY}" STREQUAL "")
  find_program(rpmsign rpmsign)
  find_program(gpg gpg)
  if(NOT rpmsign OR NOT gpg)
    message(FATAL_ERROR "signing needs rpmsign (Debian's rpm package) and gpg")
  endif()
  # What gpg says of the faked time, and rpmsign of a standard input that
  # is no terminal, is shown only when signing fails.
  execute_process(COMMAND ${rpmsign} --addsign
                          --define "__gpg ${gpg}"
                          --define "_gpg_name $ENV{GREETING_RPM_KEY}"
                          --define "_gpg_digest_algo sha256"
                          --define "_gpg_sign_cmd_extra_args --faked-system-time ${epoch}!"
                          ${packages}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(failed)
    # Nothing that failed to be signed is left to be taken for a release.
    file(REMOVE ${packages})
    message(FATAL_ERROR "could not sign the packages with $ENV{GREETING_RPM_KEY}:\n${said}")
  endif()
  message(NOTICE "RPM packages signed by $ENV{GREETING_RPM_KEY}: ${made}")
else()
  message(NOTICE "RPM packages unsigned (GREETING_RPM_KEY is not set): ${made}")
endif()
