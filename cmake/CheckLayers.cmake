# Fails when a source of the headless core includes a Qt, SDL or FluidSynth header.
file(GLOB_RECURSE files
  ${ROOT}/app/*.h ${ROOT}/app/*.cpp ${ROOT}/match/*.h ${ROOT}/match/*.cpp
  ${ROOT}/enemies/*.h ${ROOT}/enemies/*.cpp ${ROOT}/ship/*.h ${ROOT}/ship/*.cpp
  ${ROOT}/title/*.h ${ROOT}/title/*.cpp ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp
  ${ROOT}/host/*.h ${ROOT}/host/*.cpp)
set(bad "")
foreach(f IN LISTS files)
  if(f MATCHES "/app/qt/" OR f MATCHES "/host/sdl/" OR f MATCHES "/host/fluidsynth/")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|SDL|fluidsynth)")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
endforeach()
if(bad)
  string(REPLACE ";" "\n" msg "${bad}")
  message(FATAL_ERROR "The game core includes window-system or device headers:\n${msg}")
endif()
