# Makes the French catalogue of quillon-cli from a translation's: every text
# its own msgid. French needs no translation, but a user whose languages are
# "fr:en" (LANGUAGE) must hear French: gettext takes a language whose
# catalogue is missing for one it does not speak, and so goes on to English.
#
#   cmake -DMSGFILTER=... -DMSGEN=... -DMSGFMT=... -DSOURCE=en.po -DOUTPUT=fr.mo -DWORK=fr -P french_catalogue.cmake
# The translation's texts are emptied first, as msgen fills only empty ones:
# by a filter that reads them all (one that does not would meet a closed
# pipe), under a UTF-8 locale, the catalogue's own encoding.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
    ${MSGFILTER} --keep-header -i ${SOURCE} -o ${WORK}.empty.po sed -e d
  RESULT_VARIABLE failed)
if(NOT failed)
  execute_process(COMMAND ${MSGEN} ${WORK}.empty.po OUTPUT_VARIABLE catalogue RESULT_VARIABLE failed)
endif()
if(failed)
  message(FATAL_ERROR "msgfilter or msgen could not read ${SOURCE}")
endif()
string(REGEX REPLACE "\"Language: [^\"]*\"" "\"Language: fr\\\\n\"" catalogue "${catalogue}")
string(REGEX REPLACE "\"Language-Team: [^\"]*\"" "\"Language-Team: French\\\\n\"" catalogue "${catalogue}")
string(REGEX REPLACE "\"Plural-Forms: [^\"]*\"" "\"Plural-Forms: nplurals=2; plural=(n > 1);\\\\n\"" catalogue
  "${catalogue}")
file(WRITE ${WORK}.po "${catalogue}")
execute_process(COMMAND ${MSGFMT} --check -o ${OUTPUT} ${WORK}.po RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "msgfmt refused the French catalogue made from ${SOURCE}")
endif()
