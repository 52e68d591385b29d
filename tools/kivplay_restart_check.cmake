# A restarted game plays as a new one. kivplay plays the held-scripts game
# (support/held_scripts_game.h) N ticks from a new game, and plays it again
# saving after tick S, pressing R (Main.Restart) in tick K and playing N ticks
# after the restart. The two dumps must be equal but for:
# - the records of the whole run, which in the restarted run include the game
#   before the restart: ticks, tickLengths, log, saved, the characters' event
#   list and count, the shell's loading texts and fired inputs;
# - the frame the loop draws in the restart's own iteration (it draws after
#   every update, the restart's included), before the restarted game's first
#   tick: the villager's sprite-layer scripts run once more in it (LayerRuns
#   grows by a frame's share), and the interface "Hud" drawn in it advances by the length
#   of the last tick before the restart (its fields' elapsed time, its spawn
#   "Bell"'s time and one more birth, SpawnRuns). These must differ by exactly
#   that frame.
# Among what must be equal: SavesSeen and PlayTimeSeen (Main.Saves and
# Main.PlayTime read by the game's scripts), playTime, ZoneRuns (the zone
# trigger with the condition ("Character", 0), touched by the pacing guard), an
# empty error log, and the controls' bindings: both runs start with the user's
# "controls.dat" rebinding the game's one control, and the restart reads the
# project's bindings again before the user's go over them.
# Arguments: MAKE (make_resume_package), PLAY (kivplay), WORK (scratch folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/game)
execute_process(COMMAND ${MAKE} --held-scripts ${WORK}/game/DATA.kRC RESULT_VARIABLE made OUTPUT_QUIET)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "writing the package failed: ${made}")
endif()
execute_process(COMMAND ${MAKE} --held-scripts-controls ${WORK}/controls.dat RESULT_VARIABLE made OUTPUT_QUIET)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "writing controls.dat failed: ${made}")
endif()

set(N 90)
set(S 20)
set(K 30)
# The key goes down in tick K; the input system sees it in the world update of
# tick K + 1, which restarts the game; N ticks follow that tick's frame.
math(EXPR restart_tick "${K} + 1")
math(EXPR restarted_ticks "${K} + 2 + ${N}")
set(frame_ms 16)

function(run_play name ticks input)
  file(REMOVE_RECURSE ${WORK}/data-${name})
  file(COPY ${WORK}/controls.dat DESTINATION ${WORK}/data-${name}/Kiv/Games/game)
  file(WRITE ${WORK}/${name}-input.txt "${input}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data-${name} HOME=${WORK}
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ${PLAY} ${WORK}/game/DATA.kRC --step-ms ${frame_ms}
    --ticks ${ticks} --input ${WORK}/${name}-input.txt --json ${WORK}/${name}.json ${ARGN}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  file(READ ${WORK}/${name}.json json)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "kivplay (${name}) exited ${result}\n${json}")
  endif()
  set(${name} "${json}" PARENT_SCOPE)
endfunction()

run_play(new ${N} "")
math(EXPR up "${K} + 1")
run_play(restarted ${restarted_ticks} "${K} key down 19\n${up} key up 19\n" --save-at ${S} ${WORK}/before.kSV)

string(JSON fired_tick GET "${restarted}" shell inputsFired 0 tick)
string(JSON saved_ok GET "${restarted}" saved ok)
if(NOT fired_tick EQUAL restart_tick OR NOT saved_ok)
  message(FATAL_ERROR "the restart came in tick ${fired_tick} (expected ${restart_tick}); the save: ${saved_ok}")
endif()

foreach(key ticks tickLengths log saved)
  string(JSON new REMOVE "${new}" ${key})
  string(JSON restarted REMOVE "${restarted}" ${key})
endforeach()
foreach(path "characters;events" "characters;eventCount" "shell;loadingTexts" "shell;inputsFired")
  string(JSON new REMOVE "${new}" ${path})
  string(JSON restarted REMOVE "${restarted}" ${path})
endforeach()

# The restart's frame: the restarted run's value must be the new game's plus
# that one frame's share; it is then set to the new game's.
set(frame_failures "")
function(one_frame_more step)
  string(JSON new_value GET "${new}" ${ARGN})
  string(JSON restarted_value GET "${restarted}" ${ARGN})
  math(EXPR expected "${new_value} + ${step}")
  if(NOT restarted_value EQUAL expected)
    set(frame_failures "${frame_failures}\n  ${ARGN}: ${restarted_value} after the restart, ${new_value} in a new game"
      PARENT_SCOPE)
    return()
  endif()
  string(JSON type TYPE "${new}" ${ARGN})
  if(type STREQUAL "STRING")
    set(new_value "\"${new_value}\"")
  endif()
  string(JSON restarted SET "${restarted}" ${ARGN} "${new_value}")
  set(restarted "${restarted}" PARENT_SCOPE)
endfunction()
# Every frame runs the scripts of the same sprite layers.
string(JSON new_layer_runs GET "${new}" scripts variables LayerRuns)
math(EXPR layers_per_frame "${new_layer_runs} / ${N}")
one_frame_more(${layers_per_frame} scripts variables LayerRuns)
one_frame_more(1 scripts variables SpawnRuns)
one_frame_more(1 world 0 spawns 0 born)
one_frame_more(${frame_ms} world 0 spawns 0 time)
string(JSON hud_fields LENGTH "${new}" world 0 fields)
math(EXPR last_field "${hud_fields} - 1")
foreach(f RANGE ${last_field})
  one_frame_more(${frame_ms} world 0 fields ${f} elapsed)
endforeach()

# The comparison is not idle: the zone trigger ran and the scripts read a
# play time.
string(JSON zone_runs GET "${new}" scripts variables ZoneRuns)
string(JSON play_time_seen GET "${new}" scripts variables PlayTimeSeen)
if(NOT zone_runs GREATER 0 OR NOT play_time_seen GREATER 0)
  message(FATAL_ERROR "the new game ran the zone trigger ${zone_runs} times and read a play time of ${play_time_seen}")
endif()
# The new game plays with the user's bindings (key A, 30, for player 0; Z, 44,
# for player 1), not the project's space bar.
string(JSON new_jump GET "${new}" shell controls 0 bindings)
set(user_jump "[[[2,30]],[[2,44]],[],[]]")
string(JSON same EQUAL "${new_jump}" "${user_jump}")
if(NOT same)
  message(FATAL_ERROR "the new game's bindings of Jump are ${new_jump}, not the user's ${user_jump}")
endif()

# Lists the members of two JSON objects that differ, down to the third level
# where both are objects; long values are cut.
function(differences a b path out)
  set(found "")
  string(JSON count LENGTH "${a}")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON key MEMBER "${a}" ${i})
    string(JSON x GET "${a}" ${key})
    string(JSON y ERROR_VARIABLE missing GET "${b}" ${key})
    if(NOT x STREQUAL y)
      string(JSON x_type TYPE "${a}" ${key})
      string(JSON y_type ERROR_VARIABLE missing TYPE "${b}" ${key})
      if(x_type STREQUAL "OBJECT" AND y_type STREQUAL "OBJECT" AND NOT path MATCHES "^/[^/]*/[^/]*")
        differences("${x}" "${y}" "${path}/${key}" below)
        string(APPEND found "${below}")
      else()
        string(SUBSTRING "${x}" 0 400 x)
        string(SUBSTRING "${y}" 0 400 y)
        string(APPEND found "\n  ${path}/${key}:\n    new game:  ${x}\n    restarted: ${y}")
      endif()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(NOT new STREQUAL restarted OR NOT frame_failures STREQUAL "")
  file(WRITE ${WORK}/new-compared.json "${new}")
  file(WRITE ${WORK}/restarted-compared.json "${restarted}")
  differences("${new}" "${restarted}" "" differing)
  if(NOT frame_failures STREQUAL "")
    string(APPEND differing "\nnot the one frame's difference that the restart's own frame makes:${frame_failures}")
  endif()
  message(FATAL_ERROR "a restarted game plays otherwise than a new one:${differing}\n"
    "(whole dumps: ${WORK}/new-compared.json and ${WORK}/restarted-compared.json)")
endif()
