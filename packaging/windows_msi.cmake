# Run by CPack after each Windows generator: once the ZIP is made, builds
# greeting-<version>-<win64|win32>.msi from the same staged files with
# wixl (Debian's wixl, from msitools) and packaging/greeting.wxs.
#
# Same source, same bytes: every code in the package is fixed (derived
# from the version and the bitness, or, for the upgrade code, kept for
# ever), the files carry SOURCE_DATE_EPOCH as their time, and wixl and
# msibuild run under faketime frozen at SOURCE_DATE_EPOCH, because the
# package's summary records when it was created and last saved and wixl
# takes both from the clock.  wixl also draws the package code (the
# summary's revision number) at random; msibuild writes the fixed one.

if(NOT CPACK_GENERATOR STREQUAL "ZIP")
  return()
endif()

set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
foreach(file greeting.exe README.txt LICENSE.txt)
  if(NOT EXISTS "${stage}/${file}")
    message(FATAL_ERROR "${file} is not in the staging directory ${stage}")
  endif()
endforeach()

set(hint "(Debian's wixl, msitools and faketime: tools/setup wixl msitools faketime)")
find_program(wixl_program wixl)
find_program(msibuild_program msibuild)
find_program(faketime_program faketime)
if(NOT wixl_program OR NOT msibuild_program OR NOT faketime_program)
  message(FATAL_ERROR "the Windows Installer package needs wixl, msibuild and faketime ${hint}")
endif()

if(CPACK_SYSTEM_NAME STREQUAL "win64")
  set(arch x64)
  set(template "x64;1033")
  set(win64 yes)
  set(program_files ProgramFiles64Folder)
else()
  set(arch x86)
  set(template "Intel;1033")
  set(win64 no)
  set(program_files ProgramFilesFolder)
endif()

# Name-based codes: the same names give the same codes on every machine.
# A new version is a new product and package; a component keeps its code
# for as long as it keeps its files.
set(namespace 5C1F0E7A-93B2-4D68-A4E0-7F2B9C3D1E55)
function(derived_code out name)
  string(UUID code NAMESPACE ${namespace} NAME "${name}" TYPE SHA1 UPPER)
  set(${out} ${code} PARENT_SCOPE)
endfunction()
set(version "${CPACK_PACKAGE_VERSION}")
derived_code(product_code "product ${CPACK_SYSTEM_NAME} ${version}")
derived_code(package_code "package ${CPACK_SYSTEM_NAME} ${version}")
derived_code(program_guid "component program ${CPACK_SYSTEM_NAME}")
derived_code(menu_guid "component menu ${CPACK_SYSTEM_NAME}")

# Copies of the files with the release's time, which the cabinet records.
set(files "${CPACK_TOPLEVEL_DIRECTORY}/MSI/files")
file(REMOVE_RECURSE "${files}")
file(MAKE_DIRECTORY "${files}")
set(epoch "${CPACK_GREETING_SOURCE_DATE_EPOCH}")
foreach(file greeting.exe README.txt LICENSE.txt)
  file(COPY_FILE "${stage}/${file}" "${files}/${file}")
  execute_process(COMMAND touch -d "@${epoch}" "${files}/${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not set the time of ${file}")
  endif()
endforeach()

set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
string(TIMESTAMP frozen "%Y-%m-%d %H:%M:%S" UTC)
set(ENV{TZ} UTC)
set(faketime "${faketime_program}" -f "${frozen}")

set(msi "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi")
file(REMOVE "${msi}")
execute_process(
  COMMAND ${faketime} "${wixl_program}" -a ${arch} -o "${msi}"
          -D "Version=${version}" -D "ProductCode=${product_code}" -D "PackageCode=${package_code}"
          -D "UpgradeCode=${CPACK_GREETING_MSI_UPGRADE_CODE}" -D "Win64=${win64}"
          -D "ProgramFiles=${program_files}" -D "ExeGuid=${program_guid}" -D "MenuGuid=${menu_guid}"
          -D "Manufacturer=${CPACK_PACKAGE_VENDOR}" "${CPACK_GREETING_MSI_SOURCE}"
  WORKING_DIRECTORY "${files}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "wixl could not build ${msi}")
endif()
execute_process(
  COMMAND ${faketime} "${msibuild_program}" "${msi}"
          -s "greeting ${version}" "${CPACK_PACKAGE_VENDOR}" "${template}" "{${package_code}}"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "msibuild could not write the summary of ${msi}")
endif()
message(STATUS "- package: ${msi} generated.")
