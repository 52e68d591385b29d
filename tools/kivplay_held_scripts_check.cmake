# The scripts of every kind of holder run after a load and after a restart.
# The held-scripts game counts each holder's runs in a global of its own
# (support/held_scripts_game.h). kivplay plays it and saves after tick 30, then
# loads that save and plays on, and plays it restarting once and twice (the
# key R runs Main.Restart). After the load every count has grown from the
# saved one; after a restart every count has started again from the project's
# zero and grown; the custom event with a parameter returns twice it and the one
# without parameters counts its calls in its static, which starts again from
# the package's value (a save holds no custom event); no script wrote an
# error; and a restart leaves as many scripts registered as a new game.
# Arguments: MAKE (make_resume_package), PLAY (kivplay), WORK (scratch folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/game)
execute_process(COMMAND ${MAKE} --held-scripts ${WORK}/game/DATA.kRC RESULT_VARIABLE made OUTPUT_QUIET)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "writing the package failed: ${made}")
endif()

set(counts_start 100)  # kCountCallsStart
set(holders Ticks Doubled Counted ItemRuns LayerRuns TemplateRuns ActorRuns InputRuns DoorRuns SpawnRuns
  FieldRuns MapEventRuns)
set(failures "")

# Plays with the input lines given (TICK key down|up CODE ...) in a fresh user
# folder; sets <name>_scripts to the dump's scripts section.
function(run_play name input)
  file(REMOVE_RECURSE ${WORK}/data-${name})
  file(WRITE ${WORK}/${name}-input.txt "${input}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data-${name} HOME=${WORK}
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ${PLAY} ${WORK}/game/DATA.kRC --step-ms 16
    --input ${WORK}/${name}-input.txt --json ${WORK}/${name}.json ${ARGN} RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  file(READ ${WORK}/${name}.json json)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "kivplay (${name}) exited ${result}\n${json}")
  endif()
  string(JSON scripts GET "${json}" scripts)
  set(${name}_scripts "${scripts}" PARENT_SCOPE)
endfunction()

function(global run name out)
  string(JSON value GET "${${run}_scripts}" variables ${name})
  set(${out} ${value} PARENT_SCOPE)
endfunction()

function(fail row text)
  set(failures "${failures}\n  ${row}: ${text}" PARENT_SCOPE)
endfunction()

# A key pressed in the tick given and let go in the next.
function(press tick code out)
  math(EXPR up "${tick} + 1")
  set(${out} "${${out}}${tick} key down ${code}\n${up} key up ${code}\n" PARENT_SCOPE)
endfunction()

# F (scan code 33) counts an input; R (19) restarts.
set(saving_input "")
press(5 33 saving_input)
run_play(saving "${saving_input}" --ticks 30 --save-at 30 ${WORK}/held.kSV)
run_play(loaded "${saving_input}" --ticks 20 --load ${WORK}/held.kSV)
set(restart_once "")
press(5 19 restart_once)
press(15 33 restart_once)
run_play(restarted "${restart_once}" --ticks 40)
set(restart_twice "")
press(5 19 restart_twice)
press(20 19 restart_twice)
press(30 33 restart_twice)
run_play(restarted_twice "${restart_twice}" --ticks 40)

# Before the save every holder ran.
foreach(holder ${holders})
  global(saving ${holder} saved)
  if(NOT saved GREATER 0)
    fail("saving ${holder}" "${saved} runs before the save")
  endif()
endforeach()

# After the load every holder ran again; the load event ran once.
global(saving Ticks saved_ticks)
global(loaded Ticks loaded_ticks)
math(EXPR passes "${loaded_ticks} - ${saved_ticks}")
foreach(holder ${holders} LoadRuns)
  global(saving ${holder} saved)
  global(loaded ${holder} loaded)
  if(NOT loaded GREATER saved)
    fail("loaded ${holder}" "${saved} runs when saved, ${loaded} after the load")
  endif()
endforeach()
global(saving Doubled saved_doubled)
global(loaded Doubled loaded_doubled)
global(saving Counted saved_counted)
global(loaded Counted loaded_counted)
global(loaded CountCalls loaded_calls)
math(EXPR doubled "${loaded_doubled} - ${saved_doubled}")
math(EXPR counted "${loaded_counted} - ${saved_counted}")
math(EXPR calls "${counts_start} + ${passes}")
math(EXPR twice_passes "2 * ${passes}")
if(NOT doubled EQUAL twice_passes OR NOT counted EQUAL passes OR NOT loaded_calls EQUAL calls)
  fail("loaded custom events" "over ${passes} passes Doubled grew by ${doubled}, Counted by ${counted}, "
    "and CountCalls is ${loaded_calls} (expected ${calls})")
endif()

# After a restart every holder ran on the project's fresh counts: fewer
# passes than the 40 ticks of the run (the second restart fewer than the first).
set(passes_before 40)
foreach(run restarted restarted_twice)
  global(${run} Ticks ticks)
  if(NOT ticks GREATER 0 OR NOT ticks LESS passes_before)
    fail("${run} Ticks" "${ticks} passes since the game began again (${passes_before} before)")
  endif()
  set(passes_before ${ticks})
  foreach(holder ${holders})
    global(${run} ${holder} runs)
    if(NOT runs GREATER 0)
      fail("${run} ${holder}" "${runs} runs after the restart")
    endif()
  endforeach()
  global(${run} Doubled doubled)
  global(${run} Counted counted)
  global(${run} CountCalls calls)
  math(EXPR twice_ticks "2 * ${ticks}")
  math(EXPR expected_calls "${counts_start} + ${ticks}")
  if(NOT doubled EQUAL twice_ticks OR NOT counted EQUAL ticks OR NOT calls EQUAL expected_calls)
    fail("${run} custom events" "over ${ticks} passes Doubled is ${doubled}, Counted ${counted}, CountCalls ${calls}")
  endif()
endforeach()

foreach(run saving loaded restarted restarted_twice)
  string(JSON errors GET "${${run}_scripts}" errorLog)
  if(NOT errors STREQUAL "")
    fail("${run} errors" "${errors}")
  endif()
endforeach()

# A restart registers what a new game registers, however often it comes.
string(JSON new_game GET "${saving_scripts}" registered)
foreach(run restarted restarted_twice)
  string(JSON registered GET "${${run}_scripts}" registered)
  if(NOT registered EQUAL new_game)
    fail("${run} registered" "${registered} scripts registered, a new game ${new_game}")
  endif()
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "scripts of held records after a load or a restart:${failures}")
endif()
