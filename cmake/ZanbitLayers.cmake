# The layers of the game, each a small library (see README, "Layout").
# Sources are picked up by folder, so a new class needs no edit here.

set(ZANBIT_ROOT ${CMAKE_SOURCE_DIR})

# host/: stand-ins for the operating system, plain C++ (no Qt, no SDL).
file(GLOB ZANBIT_HOST_SOURCES CONFIGURE_DEPENDS
  ${ZANBIT_ROOT}/host/video/*.cpp ${ZANBIT_ROOT}/host/resources/*.cpp
  ${ZANBIT_ROOT}/host/system/*.cpp ${ZANBIT_ROOT}/host/ui/*.cpp
  ${ZANBIT_ROOT}/host/bmp/*.cpp ${ZANBIT_ROOT}/host/clock/*.cpp
  ${ZANBIT_ROOT}/host/riff/*.cpp ${ZANBIT_ROOT}/host/audio/*.cpp
  ${ZANBIT_ROOT}/host/midi/*.cpp ${ZANBIT_ROOT}/host/input/*.cpp
  ${ZANBIT_ROOT}/host/net/*.cpp)
add_library(zanbit_host STATIC ${ZANBIT_HOST_SOURCES})
target_include_directories(zanbit_host PUBLIC ${ZANBIT_ROOT})
find_package(Threads REQUIRED)
# ENet carries the net match (host/net/EnetTransport).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
target_link_libraries(zanbit_host PUBLIC Threads::Threads PkgConfig::ENET)
zanbit_warnings(zanbit_host)

# platform/: the game's own wrappers over host/.
file(GLOB ZANBIT_PLATFORM_SOURCES CONFIGURE_DEPENDS ${ZANBIT_ROOT}/platform/*.cpp)
add_library(zanbit_platform STATIC ${ZANBIT_PLATFORM_SOURCES})
target_link_libraries(zanbit_platform PUBLIC zanbit_host)
zanbit_warnings(zanbit_platform)

# The game itself: enemies, ship, match, title, replays, the CPU player and the frame's game
# side (app/, not app/qt/).
file(GLOB ZANBIT_GAME_SOURCES CONFIGURE_DEPENDS
  ${ZANBIT_ROOT}/enemies/*.cpp ${ZANBIT_ROOT}/ship/*.cpp ${ZANBIT_ROOT}/match/*.cpp
  ${ZANBIT_ROOT}/title/*.cpp ${ZANBIT_ROOT}/replay/*.cpp ${ZANBIT_ROOT}/app/*.cpp
  ${ZANBIT_ROOT}/cpu/*.cpp ${ZANBIT_ROOT}/net/*.cpp)
add_library(zanbit_game STATIC ${ZANBIT_GAME_SOURCES})
# Replays are compressed with zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(zanbit_game PUBLIC zanbit_platform ZLIB::ZLIB)
zanbit_warnings(zanbit_game)

# The headless core: everything above, and neither Qt nor SDL.
add_library(zanbit_core INTERFACE)
target_link_libraries(zanbit_core INTERFACE zanbit_game zanbit_platform zanbit_host)

# The core must never see a window system or device library header.
add_custom_target(zanbit_check_layers ALL
  COMMAND ${CMAKE_COMMAND} -DROOT=${ZANBIT_ROOT} -P ${ZANBIT_ROOT}/cmake/CheckLayers.cmake
  COMMENT "Checking that the core includes no Qt or SDL header")

# Tools that run at build time.
file(GLOB ZANBIT_EMBED_SOURCES CONFIGURE_DEPENDS ${ZANBIT_ROOT}/tools/embed/*.cpp)
add_executable(embed ${ZANBIT_EMBED_SOURCES})
zanbit_warnings(embed)

file(GLOB_RECURSE ZANBIT_RESGEN_SOURCES CONFIGURE_DEPENDS ${ZANBIT_ROOT}/tools/resgen/*.cpp)
add_executable(resgen ${ZANBIT_RESGEN_SOURCES})
target_include_directories(resgen PRIVATE ${ZANBIT_ROOT})
zanbit_warnings(resgen)
# The generator runs on every build that changes it: keep it quick even in debug builds.
target_compile_options(resgen PRIVATE -O2)

# The game's resources, drawn and composed by resgen, embedded by id.
set(ZANBIT_RES_DIR ${CMAKE_BINARY_DIR}/res)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/embedded_resources.cpp
  COMMAND resgen --out ${ZANBIT_RES_DIR}
  COMMAND embed ${ZANBIT_RES_DIR}/manifest.txt ${CMAKE_BINARY_DIR}/embedded_resources.cpp
  DEPENDS resgen embed
  COMMENT "Generating and embedding the game's pictures, sounds and songs")
add_library(zanbit_resources STATIC ${CMAKE_BINARY_DIR}/embedded_resources.cpp)
target_link_libraries(zanbit_resources PUBLIC zanbit_host)

# The headless driver.
file(GLOB ZANBIT_SIM_SOURCES CONFIGURE_DEPENDS ${ZANBIT_ROOT}/tools/sim/*.cpp)
add_executable(zanbit-sim ${ZANBIT_SIM_SOURCES})
target_link_libraries(zanbit-sim PRIVATE zanbit_core zanbit_resources)
# libpng: --png, which the reference pictures (tests/sim/pictures) are drawn with.
find_package(PNG REQUIRED)
target_link_libraries(zanbit-sim PRIVATE PNG::PNG)
target_compile_definitions(zanbit-sim PRIVATE ZANBIT_HAVE_PNG=1)
zanbit_warnings(zanbit-sim)

# Devices and the window: SDL2 (audio, joystick), FluidSynth (music), Qt 6 (window).
if(ZANBIT_APP)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
  # GLib: FluidSynth's SoundFont reader reports through it (quietened while a file loads).
  pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
  file(GLOB ZANBIT_DEVICE_SOURCES CONFIGURE_DEPENDS
    ${ZANBIT_ROOT}/host/sdl/*.cpp ${ZANBIT_ROOT}/host/fluidsynth/*.cpp)
  add_library(zanbit_devices STATIC ${ZANBIT_DEVICE_SOURCES})
  target_link_libraries(zanbit_devices PUBLIC zanbit_host PkgConfig::SDL2 PkgConfig::FLUIDSYNTH
    PkgConfig::GLIB)
  zanbit_warnings(zanbit_devices)
  # The headless driver renders the music too when the synth is built.
  target_link_libraries(zanbit-sim PRIVATE zanbit_devices)
  target_compile_definitions(zanbit-sim PRIVATE ZANBIT_SIM_FLUIDSYNTH=1)

  # Qt Test too: the window's own tests (tests/qt) come with the window.
  find_package(Qt6 REQUIRED COMPONENTS Widgets Network Test)
  set(CMAKE_AUTOMOC ON)
  file(GLOB ZANBIT_QT_SOURCES CONFIGURE_DEPENDS ${ZANBIT_ROOT}/app/qt/*.cpp ${ZANBIT_ROOT}/app/qt/*.h)
  list(FILTER ZANBIT_QT_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
  add_library(zanbit_qt STATIC ${ZANBIT_QT_SOURCES})
  # libxcb: the display is looked for before Qt starts (DisplayProbe).
  pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
  target_link_libraries(zanbit_qt PUBLIC zanbit_core zanbit_devices Qt6::Widgets Qt6::Network
                                         PkgConfig::XCB)
  zanbit_warnings(zanbit_qt)
  add_executable(zanbit ${ZANBIT_ROOT}/app/qt/main.cpp)
  target_link_libraries(zanbit PRIVATE zanbit_qt zanbit_resources)
  zanbit_warnings(zanbit)
endif()
