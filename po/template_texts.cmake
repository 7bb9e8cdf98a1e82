# The texts of the pages' templates for xgettext: each {{_(text)}} of the
# templates given as TEMPLATES (a list) written to OUTPUT as tr("text"),
# one a line, a file xgettext reads as C++.
set(found "// The texts of the templates, written by po/template_texts.cmake.\n")
# A ";" of a text, which would part CMake's list, stands as a character no
# text has until the text is written.
string(ASCII 1 semicolon)
foreach(template IN LISTS TEMPLATES)
  file(READ ${template} text)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REGEX MATCHALL "{{_\\([^}]*\\)}}" texts "${text}")
  foreach(one IN LISTS texts)
    string(REGEX REPLACE "^{{_\\((.*)\\)}}$" "\\1" one "${one}")
    string(REPLACE "${semicolon}" ";" one "${one}")
    string(REPLACE "\\" "\\\\" one "${one}")
    string(REPLACE "\"" "\\\"" one "${one}")
    string(APPEND found "tr(\"${one}\");\n")
  endforeach()
endforeach()
file(WRITE ${OUTPUT} "${found}")
