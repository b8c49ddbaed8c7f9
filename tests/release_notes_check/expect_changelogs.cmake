# The Debian and RPM change logs made from release notes, for a table of
# notes: which versions an entry goes into, the dates as each writes them,
# items over several lines, and the notes that the configure must refuse.
#
#   cmake -DRELEASE_NOTES_MODULE=cmake/release_notes.cmake -DWORK=DIR -P expect_changelogs.cmake
#
# Each case renders in a cmake of its own, as a refusal ends the process.

set(maintainer "A Maintainer <maintainer@lab.example.org>")
set(two_releases [=[
# Release notes

Anything before the first release is for the reader.

## 1.1.0 (2024-02-29)

- Upgrades in place; a long item
  that goes on over a second line.
- A second change.

## 1.0.0 (2023-01-01)

- The first release.
]=])

set(both_entries [=[
greeting (1.1.0) unstable; urgency=medium

  * Upgrades in place; a long item
    that goes on over a second line.
  * A second change.

 -- A Maintainer <maintainer@lab.example.org>  Thu, 29 Feb 2024 00:00:00 +0000

greeting (1.0.0) unstable; urgency=medium

  * The first release.

 -- A Maintainer <maintainer@lab.example.org>  Sun, 01 Jan 2023 00:00:00 +0000
]=])

set(both_rpm_entries [=[
* Thu Feb 29 2024 A Maintainer <maintainer@lab.example.org> - 1.1.0-1
- Upgrades in place; a long item
  that goes on over a second line.
- A second change.

* Sun Jan 01 2023 A Maintainer <maintainer@lab.example.org> - 1.0.0-1
- The first release.]=])

set(first_entry [=[
greeting (1.0.0) unstable; urgency=medium

  * The first release.

 -- A Maintainer <maintainer@lab.example.org>  Sun, 01 Jan 2023 00:00:00 +0000
]=])

set(render [=[
include(${RELEASE_NOTES_MODULE})
greeting_release_notes(NOTES ${NOTES} VERSION ${VERSION} MAINTAINER "${MAINTAINER}"
                       DEBIAN_CHANGELOG ${OUTPUT} RPM_CHANGELOG rpm)
if(NOT greeting_release_notes_listed)
  message("not listed")
endif()
file(WRITE ${OUTPUT}.rpm "${rpm}")
]=])
file(WRITE ${WORK}/render.cmake "${render}")

set(failures 0)
function(expect name notes version expected)
  file(WRITE ${WORK}/${name}.md "${notes}")
  set(output ${WORK}/${name}.changelog)
  file(REMOVE ${output})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DRELEASE_NOTES_MODULE=${RELEASE_NOTES_MODULE} -DNOTES=${WORK}/${name}.md
            -DVERSION=${version} "-DMAINTAINER=${maintainer}" -DOUTPUT=${output} -P ${WORK}/render.cmake
    RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
  # The message comes wrapped over lines.
  string(REGEX REPLACE "[ \n]+" " " said "${said}")
  set(wrong FALSE)
  if(expected MATCHES "^refused: (.*)$")
    set(refusal "${CMAKE_MATCH_1}")
    string(FIND "${said}" "${refusal}" at)
    if(NOT failed OR at EQUAL -1)
      set(wrong "expected the refusal \"${refusal}\"")
    endif()
  elseif(expected STREQUAL "not listed")
    if(failed OR NOT said MATCHES "not listed" OR EXISTS ${output})
      set(wrong "expected ${version} to be unlisted, with no change log")
    endif()
  else()
    set(written "")
    if(EXISTS ${output})
      file(READ ${output} written)
    endif()
    if(failed OR NOT written STREQUAL expected)
      set(wrong "expected\n${expected}\ngot\n${written}")
    endif()
    # The RPM recipe's %changelog, where the case gives it.
    if(ARGC GREATER 4)
      file(READ ${output}.rpm written)
      if(NOT written STREQUAL ARGV4)
        set(wrong "expected the %changelog\n${ARGV4}\ngot\n${written}")
      endif()
    endif()
  endif()
  if(wrong)
    message(SEND_ERROR "${name}: ${wrong}\n(cmake said: ${said})")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# A case: its name, the notes, the version whose change log is made, and
# the Debian change log expected (and the RPM one, where given), or "not
# listed", or "refused: " and a piece of the configure's message.
expect(newest "${two_releases}" 1.1.0 "${both_entries}" "${both_rpm_entries}")
expect(older_leaves_out_newer "${two_releases}" 1.0.0 "${first_entry}")
expect(unlisted "${two_releases}" 1.2.0 "not listed")
expect(oldest_first "## 1.0.0 (2023-01-01)\n\n- a\n\n## 1.1.0 (2024-01-01)\n\n- b\n" 1.1.0
       "refused: 1.1.0 follows 1.0.0")
expect(same_version_twice "## 1.0.0 (2023-01-02)\n\n- a\n\n## 1.0.0 (2023-01-01)\n\n- b\n" 1.0.0
       "refused: 1.0.0 follows 1.0.0")
expect(newer_dated_earlier "## 1.1.0 (2022-01-01)\n\n- a\n\n## 1.0.0 (2023-01-01)\n\n- b\n" 1.1.0
       "refused: 1.0.0 is dated after 1.1.0")
expect(release_without_items "## 1.1.0 (2024-01-01)\n\n## 1.0.0 (2023-01-01)\n\n- b\n" 1.0.0
       "refused: the notes of 1.1.0 list no change")
expect(last_release_without_items "## 1.0.0 (2023-01-01)\n" 1.0.0
       "refused: the notes of 1.0.0 list no change")
expect(heading_without_date "## 1.0.0\n\n- a\n" 1.0.0 "refused: a release's heading is")
expect(text_outside_an_item "## 1.0.0 (2023-01-01)\n\n- a\nmore words\n" 1.0.0
       "refused: a release's notes are items")

if(failures)
  message(FATAL_ERROR "${failures} of the release notes cases failed")
endif()
