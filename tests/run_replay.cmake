# Plays one replay headless in a fresh data folder and checks its summary line:
#   cmake -DTUMBIX=... -DREPLAY=... -DDATA=... [-DPROP=ON] [-DCONTENT=DIR] -P run_replay.cmake
# The replay's own expectations make the game exit with 3 when they fail. A level replay must
# also raise the level's completion request, unless it expects otherwise itself; a prop replay
# (-DPROP=ON: a hit and the reload window, or a chain that followed a teleport) states all it
# shows in its expectations, so it must have some.
if(PROP)
  file(STRINGS "${REPLAY}" expectations REGEX "^expect ")
  if(NOT expectations)
    message(FATAL_ERROR "replay ${REPLAY} checks nothing: it has no expect lines")
  endif()
endif()
file(REMOVE_RECURSE "${DATA}")
set(content_dir)
if(CONTENT)
  set(content_dir --content-dir "${CONTENT}")
endif()
execute_process(COMMAND "${TUMBIX}" --headless --replay "${REPLAY}" --data-dir "${DATA}"
                        ${content_dir} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "replay ${REPLAY} exited with ${rc}:\n${err}")
endif()
if(PROP)
  return()
endif()
# A replay that leaves the level says so with its own expectation on the request.
file(STRINGS "${REPLAY}" own_check REGEX "^expect completionRequested ")
if(NOT own_check AND NOT out MATCHES "\"completionRequested\":true")
  message(FATAL_ERROR "replay ${REPLAY} ended without the completion request")
endif()
