# Plays one prop replay headless in a fresh data folder:
#   cmake -DTUMBIX=... -DREPLAY=... -DDATA=... -P run_prop_replay.cmake
# A prop replay states what it shows in its own expectations (a hit and the reload window, or a
# chain that followed a teleport); the game exits with 3 when one fails.
file(STRINGS "${REPLAY}" expectations REGEX "^expect ")
if(NOT expectations)
  message(FATAL_ERROR "replay ${REPLAY} checks nothing: it has no expect lines")
endif()
file(REMOVE_RECURSE "${DATA}")
execute_process(COMMAND "${TUMBIX}" --headless --replay "${REPLAY}" --data-dir "${DATA}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "replay ${REPLAY} exited with ${rc}:\n${err}")
endif()
