# The texts of the suite's own course for xgettext: the title of each topic
# (course.toml) and what each case checks (each exercise's cases.toml),
# written to OUTPUT as tr("text"), one a line, a file xgettext reads as C++.
# COURSE is the course's folder, EXERCISES its TOPIC/NAME entries (a list).
# The course writes these as TOML basic strings on one line, whose escapes
# (\" and \\) are C's; the course's test holds every text of it to a
# translation, so a text this misses is found there.
set(found "// The texts of the course, written by po/course_texts.cmake.\n")
function(add_texts file key)
  file(STRINGS "${file}" lines REGEX "^[ \t]*${key}[ \t]*=[ \t]*\"")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*${key}[ \t]*=[ \t]*(\"([^\"\\\\]|\\\\.)*\")")
      # A text may hold a conversion ("%d%d" reads ...): it is not a format.
      string(APPEND found "/* xgettext:no-c-format */ tr(${CMAKE_MATCH_1});\n")
    endif()
  endforeach()
  set(found "${found}" PARENT_SCOPE)
endfunction()
# The course's own title is its name, not translated; the topics' follow
# their [[topic]] lines.
file(READ "${COURSE}/course.toml" course_text)
string(FIND "${course_text}" "[[topic]]" first_topic)
string(SUBSTRING "${course_text}" ${first_topic} -1 topics_text)
file(WRITE "${OUTPUT}.topics" "${topics_text}")
add_texts("${OUTPUT}.topics" title)
file(REMOVE "${OUTPUT}.topics")
foreach(exercise IN LISTS EXERCISES)
  add_texts("${COURSE}/${exercise}/cases.toml" checks)
endforeach()
file(WRITE ${OUTPUT} "${found}")
