# Authenticode signing of the Windows files, shared by the CPack scripts
# that sign the program before it is packed (windows_sign_program.cmake)
# and the packages once they are made (windows_sign_packages.cmake).
#
# Settings (environment, read when cpack runs, so a build signs with
# whatever key the release is made with and keeps no path to it):
#   GREETING_SIGN_KEY        the signing key, a PEM file
#   GREETING_SIGN_CERT       its certificate, with the chain up to the
#                            issuer below the root, a PEM file
#   GREETING_SIGN_PASS_FILE  the file holding the key's passphrase, when
#                            the key is encrypted
# Without a key and a certificate nothing is signed.  The signing time is
# SOURCE_DATE_EPOCH and osslsigncode signs deterministically, so the same
# key gives the same bytes in every build.

set(greeting_sign_key "$ENV{GREETING_SIGN_KEY}")
set(greeting_sign_cert "$ENV{GREETING_SIGN_CERT}")
set(greeting_sign_pass_file "$ENV{GREETING_SIGN_PASS_FILE}")
if(greeting_sign_key AND greeting_sign_cert)
  set(greeting_signing ON)
elseif(greeting_sign_key OR greeting_sign_cert)
  message(FATAL_ERROR "signing needs both GREETING_SIGN_KEY and GREETING_SIGN_CERT")
else()
  set(greeting_signing OFF)
endif()

if(greeting_signing)
  find_program(osslsigncode_program osslsigncode)
  if(NOT osslsigncode_program)
    message(FATAL_ERROR "signing needs osslsigncode (Debian's: tools/setup osslsigncode)")
  endif()
endif()

# Replaces FILE by its signed copy, with the permissions given after
# PERMISSIONS (the copy's own would follow the umask).
function(greeting_sign file)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" PERMISSIONS)
  set(options)
  if(greeting_sign_pass_file)
    list(APPEND options -readpass "${greeting_sign_pass_file}")
  endif()
  set(signed "${file}.signed")
  file(REMOVE "${signed}")
  execute_process(
    COMMAND "${osslsigncode_program}" sign -certs "${greeting_sign_cert}" -key "${greeting_sign_key}"
            ${options} -h sha256 -n greeting -time "${CPACK_GREETING_SOURCE_DATE_EPOCH}"
            -in "${file}" -out "${signed}"
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "osslsigncode could not sign ${file}:\n${output}")
  endif()
  file(RENAME "${signed}" "${file}")
  file(CHMOD "${file}" PERMISSIONS ${arg_PERMISSIONS})
  message(STATUS "- signed: ${file}")
endfunction()
