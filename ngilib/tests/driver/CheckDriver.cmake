# Runs the driver once with a fresh log file: DRIVER LOG ARGS...; it must end
# with RC, print OUTPUT (stdout and stderr together) and leave the texts of
# LOGGED ('|'-separated) in the log, in that order.
#
# The log is written in a private folder made for the run (LOG is its name
# only): the logger writes only where nobody but root or the running user can
# change the path, and the build tree may lie below another user's folder.
execute_process(COMMAND mktemp -d RESULT_VARIABLE made OUTPUT_VARIABLE private
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "mktemp -d failed")
endif()
get_filename_component(name ${LOG} NAME)
set(LOG ${private}/${name})
execute_process(COMMAND ${DRIVER} ${LOG} ${ARGS}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(log "")
if(EXISTS ${LOG})
  file(READ ${LOG} log)
endif()
file(REMOVE_RECURSE ${private})
if(NOT rc STREQUAL RC)
  message(FATAL_ERROR "exit ${rc}, expected ${RC}\n${out}${err}")
endif()
string(FIND "${out}${err}" "${OUTPUT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "output lacks '${OUTPUT}':\n${out}${err}")
endif()
if(NOT LOGGED STREQUAL "")
  string(REPLACE "|" ";" expected "${LOGGED}")
  foreach(text IN LISTS expected)
    string(FIND "${log}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "log lacks '${text}' (in order):\n${log}")
    endif()
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${log}" ${at} -1 log)
  endforeach()
endif()
