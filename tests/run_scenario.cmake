# Runs one scenario script headless on a fresh data folder; optional first-line directive
# "# args: ..." adds command-line flags ("{here}" in them is the scenarios folder, for the files a
# scenario hands the game); "# data: keep" keeps the folder from a previous scenario.
# "# data: keep NAME" plays the story on: scenario NAME.mls (beside this one) first runs on the
# fresh folder, then this script on what it left, so a "second launch" scenario does not depend on
# the order CTest runs tests in.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
file(STRINGS ${SCRIPT} first LIMIT_COUNT 1)
get_filename_component(here ${SCRIPT} DIRECTORY)
set(extra "")
if(first MATCHES "^# args: (.*)$")
  string(REPLACE "{here}" "${here}" args "${CMAKE_MATCH_1}")
  separate_arguments(extra UNIX_COMMAND "${args}")
endif()
if(first MATCHES "^# data: keep ([A-Za-z0-9_]+)$")
  get_filename_component(dir ${SCRIPT} DIRECTORY)
  set(before ${dir}/${CMAKE_MATCH_1}.mls)
  if(NOT EXISTS ${before})
    message(FATAL_ERROR "scenario ${SCRIPT}: '# data: keep' names ${before}, which does not exist")
  endif()
  file(STRINGS ${before} beforeFirst LIMIT_COUNT 1)
  set(beforeExtra "")
  if(beforeFirst MATCHES "^# args: (.*)$")
    separate_arguments(beforeExtra UNIX_COMMAND "${CMAKE_MATCH_1}")
  endif()
  execute_process(COMMAND ${BIN} --headless --data-dir ${DATA} --script ${before} ${beforeExtra}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scenario ${before} (run before ${SCRIPT}) failed with exit code ${rc}")
  endif()
endif()
execute_process(COMMAND ${BIN} --headless --data-dir ${DATA} --script ${SCRIPT} ${extra}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed with exit code ${rc}")
endif()
