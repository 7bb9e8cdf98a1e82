# What the gallery's pages need, checked before the gallery is built:
# NEEDS names a file of lines "FILE<tab>WHAT", one a thing the pages need
# (FILE empty when the tool was not found when the build was configured).
# Every one missing is named, with what to install, and the build stops.
file(STRINGS "${NEEDS}" lines)
set(missing "")
foreach(line IN LISTS lines)
  string(FIND "${line}" "\t" tab)
  string(SUBSTRING "${line}" 0 ${tab} file)
  math(EXPR after "${tab} + 1")
  string(SUBSTRING "${line}" ${after} -1 what)
  if(file STREQUAL "" OR NOT EXISTS "${file}")
    string(APPEND missing "\n  - ${what}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "The gallery's pages cannot be made: missing${missing}\n"
                      "Install what is missing (./setup-and-serve installs it all), "
                      "configure again and build again.")
endif()
