# Writes the sample package and plays it with kivplay over a user folder whose
# "ERROR.LOG" already holds an entry in Windows-1252 (as an older player wrote
# it) and one in UTF-8 (as the player writes it now). The dump is valid JSON
# and its error log shows both entries with their letters.
include(${CMAKE_CURRENT_LIST_DIR}/kivplay_sample.cmake)
make_sample_package()

file(REMOVE_RECURSE ${WORK}/data)
file(MAKE_DIRECTORY ${WORK}/data/Kiv/Games/Sample)
configure_file(${SEED} ${WORK}/data/Kiv/Games/Sample/ERROR.LOG COPYONLY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data HOME=${WORK} SDL_VIDEODRIVER=offscreen
  SDL_AUDIODRIVER=dummy ${PLAY} ${WORK}/Sample/DATA.kRC --json ${WORK}/dump.json --ticks 3 --step-ms 16
  RESULT_VARIABLE result ERROR_VARIABLE stderr)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "kivplay exited ${result}\n${stderr}")
endif()
file(READ ${WORK}/dump.json json)
string(JSON errors GET "${json}" scripts errorLog)
string(CONCAT expected "Error: Item \"Café\" is missing projectile effect.\r\n"
  "Error: Character \"Жук\" is not valid.\r\n  [2]: SET x = Char(\"Жук\").X\r\n")
if(NOT errors STREQUAL expected)
  message(FATAL_ERROR "error log in the dump:\n${errors}")
endif()
