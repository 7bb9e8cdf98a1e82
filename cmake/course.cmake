# The exercises of a course, as the build needs them: what to compile.
# course.toml is the one list (read in full, with every check, by the
# harness's loader, course.hpp); the build reads only the topics' names and
# their lists of exercises from it, in the form course.toml is written in:
#
#   [[topic]]
#   name = "integers"
#   exercises = ["prime_by_divisors", "prime_by_trial"]   # on one line or several
#
# suite_course_exercises(ROOT OUT) sets OUT to TOPIC/NAME for every exercise,
# in order, and fails when one has no reference source NAME.cpp or NAME.c.
# suite_exercise_source(ROOT ENTRY OUT) sets OUT to that source's path.
function(suite_course_exercises root out)
  set(file "${root}/course.toml")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file}: no such file: a course is a folder with course.toml at its root")
  endif()
  # The build runs again when the list changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(STRINGS "${file}" lines)
  set(exercises "")
  set(topic "")
  set(in_list FALSE)
  set(list_text "")
  foreach(line IN LISTS lines)
    # A comment runs from # to the end of the line; names hold no #.
    string(REGEX REPLACE "#.*$" "" line "${line}")
    if(in_list)
      string(APPEND list_text " ${line}")
    elseif(line MATCHES "^[ \t]*\\[\\[[ \t]*topic[ \t]*\\]\\]")
      set(topic "")
    elseif(line MATCHES "^[ \t]*name[ \t]*=[ \t]*\"([^\"]*)\"")
      set(topic "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]*exercises[ \t]*=(.*)$")
      set(in_list TRUE)
      set(list_text "${CMAKE_MATCH_1}")
    endif()
    if(in_list AND list_text MATCHES "\\]")
      set(in_list FALSE)
      string(REGEX MATCHALL "\"[^\"]*\"" names "${list_text}")
      foreach(quoted IN LISTS names)
        string(REPLACE "\"" "" name "${quoted}")
        list(APPEND exercises "${topic}/${name}")
      endforeach()
    endif()
  endforeach()
  if(NOT exercises)
    message(FATAL_ERROR "${file}: no exercises: each [[topic]] lists its own (exercises = [...])")
  endif()
  foreach(entry IN LISTS exercises)
    suite_exercise_source("${root}" "${entry}" source)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
  endforeach()
  set(${out} "${exercises}" PARENT_SCOPE)
endfunction()

function(suite_exercise_source root entry out)
  cmake_path(GET entry FILENAME name)
  if(EXISTS "${root}/${entry}/${name}.cpp")
    set(${out} "${root}/${entry}/${name}.cpp" PARENT_SCOPE)
  elseif(EXISTS "${root}/${entry}/${name}.c")
    set(${out} "${root}/${entry}/${name}.c" PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${root}/${entry}: no reference source ${name}.cpp or ${name}.c")
  endif()
endfunction()
