# Scripts that hand values that are no number to the world, the sound and the
# drawing are refused with their errors, and the game plays on. The
# refused-numbers game (support/refused_numbers_game.h) runs, on every tick,
# one trigger per row; make_resume_package prints the rows as
# "<error>\t<statement>". kivplay plays 20 ticks without hanging; every row's
# trigger ran on more than one tick, never got past its statement, and the
# error log holds the row's error for the statement's line.
# Arguments: MAKE (make_resume_package), PLAY (kivplay), WORK (scratch folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/game ${WORK}/data)
execute_process(COMMAND ${MAKE} --refused-numbers ${WORK}/game/DATA.kRC RESULT_VARIABLE made
  OUTPUT_FILE ${WORK}/rows.txt)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "writing the package failed: ${made}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data HOME=${WORK} SDL_VIDEODRIVER=offscreen
  SDL_AUDIODRIVER=dummy ${PLAY} ${WORK}/game/DATA.kRC --json ${WORK}/dump.json --ticks 20 --step-ms 16
  RESULT_VARIABLE result TIMEOUT 120 OUTPUT_QUIET ERROR_VARIABLE stderr)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "kivplay exited ${result}\n${stderr}")
endif()
file(READ ${WORK}/dump.json json)
string(JSON scripts GET "${json}" scripts)
string(JSON errors GET "${scripts}" errorLog)

file(STRINGS ${WORK}/rows.txt rows ENCODING UTF-8)
set(failures "")
set(n 0)
foreach(row IN LISTS rows)
  math(EXPR n "${n} + 1")
  string(FIND "${row}" "\t" tab)
  string(SUBSTRING "${row}" 0 ${tab} error)
  math(EXPR start "${tab} + 1")
  string(SUBSTRING "${row}" ${start} -1 statement)
  string(JSON runs GET "${scripts}" variables Runs${n})
  string(JSON reached GET "${scripts}" variables Reached${n})
  if(NOT runs GREATER 1)
    string(APPEND failures "\n  row ${n}: ran ${runs} times: ${statement}")
  endif()
  if(NOT reached EQUAL 0)
    string(APPEND failures "\n  row ${n}: went on after ${statement}")
  endif()
  string(FIND "${errors}" "Error: ${error}\r\n  [2]: ${statement}\r\n" at)
  if(at EQUAL -1)
    string(APPEND failures "\n  row ${n}: no \"${error}\" for ${statement}")
  endif()
endforeach()
if(n EQUAL 0)
  message(FATAL_ERROR "no rows in ${WORK}/rows.txt")
endif()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "values that are no number:${failures}\nerror log:\n${errors}")
endif()
