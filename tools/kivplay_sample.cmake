# What the sample-game checks share (cmake -P with MAKE, PLAY and WORK): the
# package written into a fresh ${WORK}/Sample, and headless runs of kivplay on
# it whose dump is read back.

# Writes the sample package into a fresh ${WORK}/Sample.
function(make_sample_package)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK}/Sample ${WORK}/data)
  execute_process(COMMAND ${MAKE} ${WORK}/Sample/DATA.kRC RESULT_VARIABLE made OUTPUT_QUIET)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "make_sample_package failed: ${made}")
  endif()
endfunction()

# Plays the sample for the given ticks of 16 ms in a fresh user folder and
# puts the dump into the variable named by out; a failed run ends the check.
function(play_sample ticks out)
  file(REMOVE_RECURSE ${WORK}/data)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data HOME=${WORK} SDL_VIDEODRIVER=offscreen
    SDL_AUDIODRIVER=dummy ${PLAY} ${WORK}/Sample/DATA.kRC --json ${WORK}/dump.json --ticks ${ticks} --step-ms 16
    RESULT_VARIABLE result)
  file(READ ${WORK}/dump.json json)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "kivplay exited ${result}\n${json}")
  endif()
  set(${out} "${json}" PARENT_SCOPE)
endfunction()

# Ends the check unless the dump shows a notice of exactly the given text
# (other sample scripts post notices of their own); the message lists them.
function(require_notice json wanted)
  string(JSON count LENGTH "${json}" messageBoxes notices)
  set(texts "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON text GET "${json}" messageBoxes notices ${i} text)
      if(text STREQUAL wanted)
        return()
      endif()
      string(APPEND texts " \"${text}\"")
    endforeach()
  endif()
  message(FATAL_ERROR "no notice \"${wanted}\" among ${count}:${texts}")
endfunction()
