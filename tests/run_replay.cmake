# Plays one shipped replay headless in a fresh data folder and checks its summary line:
#   cmake -DTUMBIX=... -DREPLAY=... -DDATA=... -P run_replay.cmake
# The replay's own expectations make the game exit with 3 when they fail; on top of that the
# level's completion request must have been raised, unless the replay expects otherwise itself.
file(REMOVE_RECURSE "${DATA}")
execute_process(COMMAND "${TUMBIX}" --headless --replay "${REPLAY}" --data-dir "${DATA}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "replay ${REPLAY} exited with ${rc}:\n${err}")
endif()
# A replay that leaves the level says so with its own expectation on the request.
file(STRINGS "${REPLAY}" own_check REGEX "^expect completionRequested ")
if(NOT own_check AND NOT out MATCHES "\"completionRequested\":true")
  message(FATAL_ERROR "replay ${REPLAY} ended without the completion request")
endif()
