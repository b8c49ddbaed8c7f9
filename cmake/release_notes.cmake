# The release notes (CHANGELOG.md at the top of the tree) are the one
# source of what each version changed; the packages' change logs are made
# from them.
#
#   greeting_release_notes(NOTES file VERSION version MAINTAINER "Name <address>"
#                          DEBIAN_CHANGELOG file RPM_CHANGELOG variable)
#       writes the Debian change log of VERSION into DEBIAN_CHANGELOG, and
#       sets RPM_CHANGELOG to the body of the RPM recipe's %changelog: an
#       entry for VERSION and for every version below it in the notes,
#       newest first, each signed by MAINTAINER on the date its heading
#       gives.  Sets greeting_release_notes_listed in the caller to whether
#       the notes list VERSION; when they do not, neither is made.
#
# The notes' form, which a mistake in breaks the configure rather than a
# package:
#
#   ## 1.0.1 (2027-02-01)        a version and its date, newest first
#
#   - One change, written for the people who install greeting; an item
#     goes on over lines that start with two blanks.
#
# Every other line (the title, the paragraph under it, empty lines) is for
# the reader alone.

# greeting_day_epoch(YEAR MONTH DAY variable): the seconds since 1970 at
# the start of that day (UTC), counted as the proleptic Gregorian calendar
# counts days.
function(greeting_day_epoch year month day variable)
  # Leading zeros would make math() read octal.
  math(EXPR year "${year}")
  string(REGEX REPLACE "^0" "" month "${month}")
  string(REGEX REPLACE "^0" "" day "${day}")
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR shifted_month "${month} + 9")
  else()
    math(EXPR shifted_month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  math(EXPR seconds "${days} * 86400")
  set(${variable} ${seconds} PARENT_SCOPE)
endfunction()

# The date of a heading as Debian's change log writes it, and as RPM's.
function(greeting_changelog_dates year month day debian rpm)
  greeting_day_epoch(${year} ${month} ${day} epoch)
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP debian_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  string(TIMESTAMP rpm_date "%a %b %d %Y" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
  set(${debian} "${debian_date}" PARENT_SCOPE)
  set(${rpm} "${rpm_date}" PARENT_SCOPE)
endfunction()

function(greeting_release_notes)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NOTES;VERSION;MAINTAINER;DEBIAN_CHANGELOG;RPM_CHANGELOG" "")
  file(STRINGS "${arg_NOTES}" lines)
  set(changelog "")
  set(rpm_changelog "")
  set(listed FALSE)
  set(previous_version "")
  set(previous_epoch "")
  set(in_entry FALSE)
  set(items 0)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    set(where "${arg_NOTES}:${number}")
    if(line MATCHES "^## ")
      if(NOT line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
        message(FATAL_ERROR "${where}: a release's heading is \"## X.Y.Z (YYYY-MM-DD)\", not \"${line}\"")
      endif()
      set(version ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_2})
      set(month ${CMAKE_MATCH_3})
      set(day ${CMAKE_MATCH_4})
      if(previous_version AND items EQUAL 0)
        message(FATAL_ERROR "${where}: the notes of ${previous_version} list no change")
      endif()
      greeting_day_epoch(${year} ${month} ${day} epoch)
      if(previous_version AND NOT previous_version VERSION_GREATER version)
        message(FATAL_ERROR "${where}: ${version} follows ${previous_version}: the newest release comes first")
      endif()
      if(previous_epoch AND epoch GREATER previous_epoch)
        message(FATAL_ERROR "${where}: ${version} is dated after ${previous_version}, which is newer")
      endif()
      if(in_entry)
        string(APPEND changelog "\n -- ${arg_MAINTAINER}  ${entry_date}\n\n")
      endif()
      set(previous_version ${version})
      set(previous_epoch ${epoch})
      set(items 0)
      set(in_entry FALSE)
      if(version VERSION_EQUAL arg_VERSION)
        set(listed TRUE)
      endif()
      if(listed)
        set(in_entry TRUE)
        greeting_changelog_dates(${year} ${month} ${day} entry_date rpm_date)
        string(APPEND changelog "greeting (${version}) unstable; urgency=medium\n\n")
        string(APPEND rpm_changelog "\n* ${rpm_date} ${arg_MAINTAINER} - ${version}-1\n")
      endif()
    elseif(line MATCHES "^#")
      if(previous_version)
        message(FATAL_ERROR "${where}: only a release's heading (## X.Y.Z (YYYY-MM-DD)) follows the first release")
      endif()
    elseif(previous_version AND line MATCHES "^- (.*)$")
      math(EXPR items "${items} + 1")
      if(in_entry)
        string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
        string(APPEND rpm_changelog "- ${CMAKE_MATCH_1}\n")
      endif()
    elseif(previous_version AND items GREATER 0 AND line MATCHES "^  ([^ ].*)$")
      if(in_entry)
        string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
        string(APPEND rpm_changelog "  ${CMAKE_MATCH_1}\n")
      endif()
    elseif(previous_version AND NOT line STREQUAL "")
      message(FATAL_ERROR "${where}: a release's notes are items (\"- \"), each line after an item's first"
                          " indented by two blanks, not \"${line}\"")
    endif()
  endforeach()
  if(previous_version AND items EQUAL 0)
    message(FATAL_ERROR "${arg_NOTES}: the notes of ${previous_version} list no change")
  endif()
  if(in_entry)
    string(APPEND changelog "\n -- ${arg_MAINTAINER}  ${entry_date}\n")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${arg_NOTES}")
  if(listed)
    string(REGEX REPLACE "\n+$" "\n" changelog "${changelog}")
    file(WRITE "${arg_DEBIAN_CHANGELOG}" "${changelog}")
    string(STRIP "${rpm_changelog}" rpm_changelog)
  else()
    file(REMOVE "${arg_DEBIAN_CHANGELOG}")
  endif()
  set(${arg_RPM_CHANGELOG} "${rpm_changelog}" PARENT_SCOPE)
  set(greeting_release_notes_listed ${listed} PARENT_SCOPE)
endfunction()
