# Writes the sample package and plays it with kivplay: the Town hero's second
# Loaded script works out a motto, a colour, a sum in evaluated text and a
# heading at once, and after a pause of 100 ms adds the name of the party's
# leader (the party joins the Town after its Loaded scripts) and posts it all
# as a notice. After 30 ticks of 16 ms that notice is among those shown and
# no script wrote an error.
include(${CMAKE_CURRENT_LIST_DIR}/kivplay_sample.cmake)
make_sample_package()

play_sample(30 json)
string(JSON errors GET "${json}" scripts errorLog)
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "script errors:\n${errors}")
endif()
require_notice("${json}" "**a town of silver** -65408 10 3.14 Hero")
