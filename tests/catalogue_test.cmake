# One catalogue of po/ against the texts of the sources:
#   cmake -DMSGFMT=... -DMSGCMP=... -DCATALOGUE=po/hr.po -DTEMPLATE=suite.pot -P catalogue_test.cmake
# msgfmt --check --statistics must say only that every message is
# translated (none fuzzy, none untranslated, no warning of its header or
# formats); every text of the sources must be in the catalogue, and every
# text of the catalogue in the sources.
execute_process(COMMAND ${MSGFMT} --check --statistics --output-file=/dev/null ${CATALOGUE}
                RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_VARIABLE said_too)
if(NOT status EQUAL 0 OR NOT "${said}${said_too}" MATCHES "^[0-9]+ translated messages?\\.\n$")
  message(FATAL_ERROR "msgfmt --check --statistics ${CATALOGUE}:\n${said}${said_too}")
endif()
message(STATUS "${CATALOGUE}: ${said}")
execute_process(COMMAND ${MSGCMP} ${CATALOGUE} ${TEMPLATE}
                RESULT_VARIABLE status ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "texts of the sources missing from ${CATALOGUE}:\n${said}")
endif()
execute_process(COMMAND ${MSGCMP} --use-untranslated ${TEMPLATE} ${CATALOGUE}
                RESULT_VARIABLE status ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "texts of ${CATALOGUE} that no source has any more:\n${said}")
endif()
