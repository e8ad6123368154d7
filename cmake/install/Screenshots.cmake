# cmake -DGAME=... -DGALLERY=... -DOUT=... -DSHOTS="Menu;..." -P Screenshots.cmake
# Runs the screen gallery headless and keeps the named screens as lower-case files in OUT;
# the gallery's log goes to a file and is shown only when the run fails.
file(REMOVE_RECURSE ${GALLERY})
file(MAKE_DIRECTORY ${GALLERY})
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(
  COMMAND ${GAME} --headless --gallery --no-audio --width 1280 --height 720
          --screenshots ${GALLERY} --data-dir ${GALLERY}/data
  OUTPUT_FILE ${GALLERY}/log.txt ERROR_FILE ${GALLERY}/log.txt
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(READ ${GALLERY}/log.txt log)
  message(FATAL_ERROR "The gallery failed (${rc}):\n${log}")
endif()
foreach(shot ${SHOTS})
  string(TOLOWER ${shot} name)
  if(NOT EXISTS ${GALLERY}/${shot}.png)
    message(FATAL_ERROR "The gallery drew no ${shot} screen")
  endif()
  file(COPY_FILE ${GALLERY}/${shot}.png ${OUT}/${name}.png)
endforeach()
