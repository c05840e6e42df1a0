# Fails when a source of the headless core includes a Qt, SDL or FluidSynth header, or when a
# game folder (everything but host/ and the window, app/qt/) includes a POSIX header: files,
# processes and the system are reached through host/.
file(GLOB_RECURSE files
  ${ROOT}/app/*.h ${ROOT}/app/*.cpp ${ROOT}/match/*.h ${ROOT}/match/*.cpp
  ${ROOT}/enemies/*.h ${ROOT}/enemies/*.cpp ${ROOT}/ship/*.h ${ROOT}/ship/*.cpp
  ${ROOT}/title/*.h ${ROOT}/title/*.cpp ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp
  ${ROOT}/replay/*.h ${ROOT}/replay/*.cpp
  ${ROOT}/cpu/*.h ${ROOT}/cpu/*.cpp
  ${ROOT}/net/*.h ${ROOT}/net/*.cpp
  ${ROOT}/host/*.h ${ROOT}/host/*.cpp)
set(bad "")
set(posix "")
foreach(f IN LISTS files)
  if(f MATCHES "/app/qt/" OR f MATCHES "/host/sdl/" OR f MATCHES "/host/fluidsynth/")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|SDL|fluidsynth)")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
  file(RELATIVE_PATH relative ${ROOT} ${f})
  if(relative MATCHES "^host/")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](unistd\\.h|fcntl\\.h|sys/)")
  if(lines)
    list(APPEND posix "${f}: ${lines}")
  endif()
endforeach()
set(msg "")
if(bad)
  string(REPLACE ";" "\n" list "${bad}")
  string(APPEND msg "The game core includes window-system or device headers:\n${list}\n")
endif()
if(posix)
  string(REPLACE ";" "\n" list "${posix}")
  string(APPEND msg "The game folders include POSIX headers (use host/ instead):\n${list}\n")
endif()
if(msg)
  message(FATAL_ERROR "${msg}")
endif()
