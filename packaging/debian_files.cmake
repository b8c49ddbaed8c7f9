# Run by CPack after it has installed greeting into its staging directory:
# drops the compiler's notes from the stripped binary, compresses the manual
# page and adds the copyright notice, the change log and the lintian
# override that a Debian package carries.

# The staging directory holds the files under the packaging prefix.
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${stage}/bin/greeting")
  message(FATAL_ERROR "greeting is not in the staging directory ${stage}")
endif()
set(packaging "${CPACK_GREETING_PACKAGING_DIR}")

# Stripping keeps .comment, the compilers' version strings, which nothing
# at run time reads.
execute_process(COMMAND "${CPACK_GREETING_OBJCOPY}" --remove-section=.comment "${stage}/bin/greeting"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not remove .comment from greeting")
endif()

find_program(gzip_program gzip REQUIRED)

# gzip -n leaves out the name and time stamp, so the same page always gives
# the same bytes.
function(compress_into source target)
  execute_process(COMMAND "${gzip_program}" -9 -n -c "${source}"
                  OUTPUT_FILE "${target}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not compress ${source}")
  endif()
  file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

set(page "${stage}/${CPACK_GREETING_MANDIR}/man1/greeting.1")
compress_into("${page}" "${page}.gz")
file(REMOVE "${page}")

set(doc "${stage}/${CPACK_GREETING_DOCDIR}")
file(MAKE_DIRECTORY "${doc}")
file(CHMOD "${doc}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
file(COPY_FILE "${packaging}/copyright" "${doc}/copyright")
file(CHMOD "${doc}/copyright" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
compress_into("${CPACK_GREETING_CHANGELOG}" "${doc}/changelog.gz")

set(overrides "${stage}/${CPACK_GREETING_LINTIANDIR}")
file(MAKE_DIRECTORY "${overrides}")
file(CHMOD "${stage}/share/lintian" "${overrides}"
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY_FILE "${CPACK_GREETING_LINTIAN_OVERRIDES}" "${overrides}/greeting")
file(CHMOD "${overrides}/greeting" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
