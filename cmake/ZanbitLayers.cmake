# The layers of the game, each a small library (see README, "Layout").
# Each library lists its sources: a new class is added to its list here.

set(ZANBIT_ROOT ${CMAKE_SOURCE_DIR})

# The one writer of each file format the game, its tests and the generator make (BMP, WAVE;
# PNG below). The generator links these two small libraries and nothing else of host/: all of
# host/ would bring ENet along, and every change to it would run the generator again and
# rebuild everything that embeds its output. They use only header-only pieces of host/.
set(ZANBIT_WRITERS_SOURCES
  ${ZANBIT_ROOT}/host/audio/WavWriter.cpp
  ${ZANBIT_ROOT}/host/bmp/BmpWriter.cpp)
add_library(zanbit_writers STATIC ${ZANBIT_WRITERS_SOURCES})
target_include_directories(zanbit_writers PUBLIC ${ZANBIT_ROOT})
zanbit_warnings(zanbit_writers)

# PNG through libpng (zlib's deflate), for the generator's icons and the headless driver's
# pictures. A library of its own so the game itself never links libpng.
find_package(PNG REQUIRED)
set(ZANBIT_PNG_SOURCES
  ${ZANBIT_ROOT}/host/png/PngWriter.cpp)
add_library(zanbit_png STATIC ${ZANBIT_PNG_SOURCES})
target_include_directories(zanbit_png PUBLIC ${ZANBIT_ROOT})
target_link_libraries(zanbit_png PUBLIC PNG::PNG)
zanbit_warnings(zanbit_png)

# host/: stand-ins for the operating system, plain C++ (no Qt, no SDL).
set(ZANBIT_HOST_SOURCES
  ${ZANBIT_ROOT}/host/video/Blit.cpp
  ${ZANBIT_ROOT}/host/video/Display.cpp
  ${ZANBIT_ROOT}/host/video/PixelSurface.cpp
  ${ZANBIT_ROOT}/host/video/VideoDevice.cpp
  ${ZANBIT_ROOT}/host/resources/ResourceTable.cpp
  ${ZANBIT_ROOT}/host/system/DebugLog.cpp
  ${ZANBIT_ROOT}/host/system/Diagnostic.cpp
  ${ZANBIT_ROOT}/host/system/FileAccess.cpp
  ${ZANBIT_ROOT}/host/system/Folder.cpp
  ${ZANBIT_ROOT}/host/system/ProcessExit.cpp
  ${ZANBIT_ROOT}/host/ui/MessageBox.cpp
  ${ZANBIT_ROOT}/host/bmp/BmpReader.cpp
  ${ZANBIT_ROOT}/host/clock/Clock.cpp
  ${ZANBIT_ROOT}/host/riff/RiffReader.cpp
  ${ZANBIT_ROOT}/host/audio/AudioDevice.cpp
  ${ZANBIT_ROOT}/host/audio/AudioSystem.cpp
  ${ZANBIT_ROOT}/host/audio/Limiter.cpp
  ${ZANBIT_ROOT}/host/audio/OfflineAudioDevice.cpp
  ${ZANBIT_ROOT}/host/audio/PlayoutClock.cpp
  ${ZANBIT_ROOT}/host/audio/SoundDevice.cpp
  ${ZANBIT_ROOT}/host/audio/StaticVoice.cpp
  ${ZANBIT_ROOT}/host/audio/TruePeakDetector.cpp
  ${ZANBIT_ROOT}/host/audio/VoiceMixer.cpp
  ${ZANBIT_ROOT}/host/audio/WaveFormat.cpp
  ${ZANBIT_ROOT}/host/midi/MidiDevice.cpp
  ${ZANBIT_ROOT}/host/midi/MidiSequencer.cpp
  ${ZANBIT_ROOT}/host/midi/MidiStream.cpp
  ${ZANBIT_ROOT}/host/midi/RecordingSynth.cpp
  ${ZANBIT_ROOT}/host/midi/SongNotes.cpp
  ${ZANBIT_ROOT}/host/input/Joystick.cpp
  ${ZANBIT_ROOT}/host/input/KeyboardState.cpp
  ${ZANBIT_ROOT}/host/input/ScriptedJoystick.cpp
  ${ZANBIT_ROOT}/host/net/EnetLoopback.cpp
  ${ZANBIT_ROOT}/host/net/EnetTransport.cpp
  ${ZANBIT_ROOT}/host/net/IceBridge.cpp
  ${ZANBIT_ROOT}/host/net/Ipv6Bridge.cpp
  ${ZANBIT_ROOT}/host/net/KeyedHash.cpp
  ${ZANBIT_ROOT}/host/net/LocalAddresses.cpp
  ${ZANBIT_ROOT}/host/net/LoopbackTransport.cpp)
add_library(zanbit_host STATIC ${ZANBIT_HOST_SOURCES})
target_include_directories(zanbit_host PUBLIC ${ZANBIT_ROOT})
find_package(Threads REQUIRED)
# ENet carries the net match (host/net/EnetTransport).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
# nettle's HMAC answers the net start's challenge with the room password (host/net/KeyedHash).
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
# ICE (libnice, on GLib) finds a path through both players' routers for a match by room code
# (host/net/IceBridge).
pkg_check_modules(NICE REQUIRED IMPORTED_TARGET nice)
target_link_libraries(zanbit_host PUBLIC zanbit_writers Threads::Threads PkgConfig::ENET
  PkgConfig::NETTLE PkgConfig::NICE)
zanbit_warnings(zanbit_host)

# platform/: the game's own wrappers over host/.
set(ZANBIT_PLATFORM_SOURCES
  ${ZANBIT_ROOT}/platform/BitmapLoader.cpp
  ${ZANBIT_ROOT}/platform/CDataFileReporter.cpp
  ${ZANBIT_ROOT}/platform/CDirectXErrorReporter.cpp
  ${ZANBIT_ROOT}/platform/CInputDevices.cpp
  ${ZANBIT_ROOT}/platform/CMidiPlayer.cpp
  ${ZANBIT_ROOT}/platform/CSoundEffect.cpp
  ${ZANBIT_ROOT}/platform/CSurface.cpp
  ${ZANBIT_ROOT}/platform/CWaveResource.cpp
  ${ZANBIT_ROOT}/platform/FrameSounds.cpp
  ${ZANBIT_ROOT}/platform/CRandom.cpp)
add_library(zanbit_platform STATIC ${ZANBIT_PLATFORM_SOURCES})
target_link_libraries(zanbit_platform PUBLIC zanbit_host)
zanbit_warnings(zanbit_platform)

# The game, one library per folder, each linked to the layers it stands on and to no other,
# so a call against the arrows does not link; an include against them fails the layer check
# below. The order is HACKING.md's layer table, from the bottom.
function(zanbit_layer name)
  cmake_parse_arguments(LAYER "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${LAYER_SOURCES})
  target_link_libraries(${name} PUBLIC ${LAYER_LIBS})
  zanbit_warnings(${name})
endfunction()

zanbit_layer(zanbit_ship LIBS zanbit_platform SOURCES
  ${ZANBIT_ROOT}/ship/CPlayerShip.cpp)
zanbit_layer(zanbit_enemies LIBS zanbit_ship SOURCES
  ${ZANBIT_ROOT}/enemies/CBulletPool.cpp
  ${ZANBIT_ROOT}/enemies/CDataFile.cpp
  ${ZANBIT_ROOT}/enemies/CEnemy.cpp
  ${ZANBIT_ROOT}/enemies/CEnemyManager.cpp
  ${ZANBIT_ROOT}/enemies/CEnemyTableLoader.cpp)
zanbit_layer(zanbit_match LIBS zanbit_enemies SOURCES
  ${ZANBIT_ROOT}/match/CBattle.cpp
  ${ZANBIT_ROOT}/match/CBattleBackground.cpp
  ${ZANBIT_ROOT}/match/CMatchState.cpp
  ${ZANBIT_ROOT}/match/CMatchStep.cpp
  ${ZANBIT_ROOT}/match/CSpecialWeapon.cpp
  ${ZANBIT_ROOT}/match/CSpecialWeaponDrops.cpp
  ${ZANBIT_ROOT}/match/CSpecialWeaponLaunchers.cpp
  ${ZANBIT_ROOT}/match/CSpecialWeaponSpiral.cpp
  ${ZANBIT_ROOT}/match/CSpecialWeaponSplit.cpp
  ${ZANBIT_ROOT}/match/CSpecialWeaponVolley.cpp)
zanbit_layer(zanbit_title LIBS zanbit_platform SOURCES
  ${ZANBIT_ROOT}/title/CTitleScreen.cpp)
zanbit_layer(zanbit_cpu LIBS zanbit_match SOURCES
  ${ZANBIT_ROOT}/cpu/CCpuInputSource.cpp
  ${ZANBIT_ROOT}/cpu/CCpuPlayer.cpp
  ${ZANBIT_ROOT}/cpu/CCpuRandom.cpp)
# Matches with a result and the arcade ladder: above the match, whose state (and so replays,
# net play and the golden runs) knows nothing of match lengths.
zanbit_layer(zanbit_arcade LIBS zanbit_match SOURCES
  ${ZANBIT_ROOT}/arcade/CArcadeLadder.cpp
  ${ZANBIT_ROOT}/arcade/CArcadeRecords.cpp
  ${ZANBIT_ROOT}/arcade/CChoiceMenu.cpp
  ${ZANBIT_ROOT}/arcade/CMatchResults.cpp
  ${ZANBIT_ROOT}/arcade/CMatchScore.cpp
  ${ZANBIT_ROOT}/arcade/MatchTime.cpp)
# Replays are compressed with zlib.
find_package(ZLIB REQUIRED)
zanbit_layer(zanbit_replay LIBS zanbit_match ZLIB::ZLIB SOURCES
  ${ZANBIT_ROOT}/replay/CReplay.cpp
  ${ZANBIT_ROOT}/replay/CReplayFolder.cpp
  ${ZANBIT_ROOT}/replay/CReplayPlayer.cpp
  ${ZANBIT_ROOT}/replay/CReplayRecorder.cpp)
# A replay (and a net match's hello) names the game's version: the project's one.
set_source_files_properties(${ZANBIT_ROOT}/replay/CReplay.cpp PROPERTIES
  COMPILE_DEFINITIONS ZANBIT_VERSION="${PROJECT_VERSION}")
zanbit_layer(zanbit_net LIBS zanbit_replay SOURCES
  ${ZANBIT_ROOT}/net/CMatchNetGame.cpp
  ${ZANBIT_ROOT}/net/CNetEndpoint.cpp
  ${ZANBIT_ROOT}/net/CNetInputQueue.cpp
  ${ZANBIT_ROOT}/net/CNetStart.cpp
  ${ZANBIT_ROOT}/net/CNetTimeSync.cpp
  ${ZANBIT_ROOT}/net/CRollbackSession.cpp
  ${ZANBIT_ROOT}/net/CWatchFeed.cpp
  ${ZANBIT_ROOT}/net/CWatchReceiver.cpp
  ${ZANBIT_ROOT}/net/NetPacket.cpp
  ${ZANBIT_ROOT}/net/WatchPacket.cpp)
# The frame's game side (app/, not app/qt/): the window and the headless driver stand on it.
zanbit_layer(zanbit_app LIBS zanbit_net zanbit_cpu zanbit_arcade zanbit_title SOURCES
  ${ZANBIT_ROOT}/app/CArcadeSession.cpp
  ${ZANBIT_ROOT}/app/CDeviceInput.cpp
  ${ZANBIT_ROOT}/app/CFramePicture.cpp
  ${ZANBIT_ROOT}/app/CGameSettings.cpp
  ${ZANBIT_ROOT}/app/CGameState.cpp
  ${ZANBIT_ROOT}/app/CLocalMatchSession.cpp
  ${ZANBIT_ROOT}/app/CMainFrame.cpp
  ${ZANBIT_ROOT}/app/CMatchCommands.cpp
  ${ZANBIT_ROOT}/app/CMatchRecording.cpp
  ${ZANBIT_ROOT}/app/CNetCommands.cpp
  ${ZANBIT_ROOT}/app/CNetMarkText.cpp
  ${ZANBIT_ROOT}/app/CNetMatch.cpp
  ${ZANBIT_ROOT}/app/COverlayDirector.cpp
  ${ZANBIT_ROOT}/app/CPixelFont.cpp
  ${ZANBIT_ROOT}/app/CPlaybackSession.cpp
  ${ZANBIT_ROOT}/app/CScreenPresenter.cpp
  ${ZANBIT_ROOT}/app/CSettingsMenu.cpp
  ${ZANBIT_ROOT}/app/CTitleSession.cpp
  ${ZANBIT_ROOT}/app/CWatchSession.cpp
  ${ZANBIT_ROOT}/app/MatchSound.cpp
  ${ZANBIT_ROOT}/app/ExtSettings.cpp
  ${ZANBIT_ROOT}/app/PictureRect.cpp
  ${ZANBIT_ROOT}/app/SettingsFile.cpp)

# A replay as a video file through Debian's FFmpeg libraries (video/): above the frame, which
# it plays; the headless driver and the window's export stand on it.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)
zanbit_layer(zanbit_video LIBS zanbit_app PkgConfig::FFMPEG SOURCES
  ${ZANBIT_ROOT}/video/CExportWindow.cpp
  ${ZANBIT_ROOT}/video/CReplayVideo.cpp
  ${ZANBIT_ROOT}/video/CVideoEncoder.cpp)

# The headless core: every game layer, and neither Qt nor SDL.
add_library(zanbit_core INTERFACE)
target_link_libraries(zanbit_core INTERFACE zanbit_app)

# The core must never see a window system or device library header.
add_custom_target(zanbit_check_layers ALL
  COMMAND ${CMAKE_COMMAND} -DROOT=${ZANBIT_ROOT} -P ${ZANBIT_ROOT}/cmake/CheckLayers.cmake
  COMMENT "Checking the layers: includes only downwards, no Qt or SDL header in the core")

# Tools that run at build time.
set(ZANBIT_EMBED_SOURCES
  ${ZANBIT_ROOT}/tools/embed/embed.cpp)
add_executable(embed ${ZANBIT_EMBED_SOURCES})
zanbit_warnings(embed)

set(ZANBIT_RESGEN_SOURCES
  ${ZANBIT_ROOT}/tools/resgen/ResourceSink.cpp
  ${ZANBIT_ROOT}/tools/resgen/documents/DefaultSettings.cpp
  ${ZANBIT_ROOT}/tools/resgen/documents/Documents.cpp
  ${ZANBIT_ROOT}/tools/resgen/documents/HelpDocument.cpp
  ${ZANBIT_ROOT}/tools/resgen/image/Canvas.cpp
  ${ZANBIT_ROOT}/tools/resgen/image/ImageFiles.cpp
  ${ZANBIT_ROOT}/tools/resgen/image/Mask.cpp
  ${ZANBIT_ROOT}/tools/resgen/image/Noise.cpp
  ${ZANBIT_ROOT}/tools/resgen/image/Palette.cpp
  ${ZANBIT_ROOT}/tools/resgen/image/Relief.cpp
  ${ZANBIT_ROOT}/tools/resgen/image/StrokeFont.cpp
  ${ZANBIT_ROOT}/tools/resgen/main.cpp
  ${ZANBIT_ROOT}/tools/resgen/pictures/BlastArt.cpp
  ${ZANBIT_ROOT}/tools/resgen/pictures/CaptionArt.cpp
  ${ZANBIT_ROOT}/tools/resgen/pictures/ContactSheet.cpp
  ${ZANBIT_ROOT}/tools/resgen/pictures/EnemyArt.cpp
  ${ZANBIT_ROOT}/tools/resgen/pictures/EnemyData.cpp
  ${ZANBIT_ROOT}/tools/resgen/pictures/HudArt.cpp
  ${ZANBIT_ROOT}/tools/resgen/pictures/Icons.cpp
  ${ZANBIT_ROOT}/tools/resgen/pictures/Pictures.cpp
  ${ZANBIT_ROOT}/tools/resgen/pictures/ShipArt.cpp
  ${ZANBIT_ROOT}/tools/resgen/pictures/ShotArt.cpp
  ${ZANBIT_ROOT}/tools/resgen/pictures/TitleArt.cpp
  ${ZANBIT_ROOT}/tools/resgen/songs/MatchTheme.cpp
  ${ZANBIT_ROOT}/tools/resgen/songs/MidsWriter.cpp
  ${ZANBIT_ROOT}/tools/resgen/songs/OpeningTune.cpp
  ${ZANBIT_ROOT}/tools/resgen/songs/RoundEndJingles.cpp
  ${ZANBIT_ROOT}/tools/resgen/songs/Score.cpp
  ${ZANBIT_ROOT}/tools/resgen/songs/Songs.cpp
  ${ZANBIT_ROOT}/tools/resgen/songs/TitleTheme.cpp
  ${ZANBIT_ROOT}/tools/resgen/sounds/Envelope.cpp
  ${ZANBIT_ROOT}/tools/resgen/sounds/FirLowPass.cpp
  ${ZANBIT_ROOT}/tools/resgen/sounds/NoiseSource.cpp
  ${ZANBIT_ROOT}/tools/resgen/sounds/Sounds.cpp
  ${ZANBIT_ROOT}/tools/resgen/sounds/SvFilter.cpp
  ${ZANBIT_ROOT}/tools/resgen/sounds/WaveEncoder.cpp)
# The generator's code is one library, which its program and its tests both link: built once.
set(ZANBIT_RESGEN_LIB_SOURCES ${ZANBIT_RESGEN_SOURCES})
list(FILTER ZANBIT_RESGEN_LIB_SOURCES EXCLUDE REGEX ".*/tools/resgen/main\\.cpp$")
add_library(resgen_lib STATIC ${ZANBIT_RESGEN_LIB_SOURCES})
target_include_directories(resgen_lib PUBLIC ${ZANBIT_ROOT})
target_link_libraries(resgen_lib PUBLIC zanbit_writers zanbit_png)
zanbit_warnings(resgen_lib)
# The generator runs on every build that changes it and its painters do a lot of arithmetic
# per pixel: optimised, it stays quick in debug builds and its tests under the sanitizers.
target_compile_options(resgen_lib PRIVATE -O2)
add_executable(resgen ${ZANBIT_ROOT}/tools/resgen/main.cpp)
target_link_libraries(resgen PRIVATE resgen_lib)
zanbit_warnings(resgen)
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
set(ZANBIT_SIM_SOURCES
  ${ZANBIT_ROOT}/tools/sim/AllocationCounter.cpp
  ${ZANBIT_ROOT}/tools/sim/AudioPeakMeter.cpp
  ${ZANBIT_ROOT}/tools/sim/InputScript.cpp
  ${ZANBIT_ROOT}/tools/sim/NetPeer.cpp
  ${ZANBIT_ROOT}/tools/sim/NetWatcher.cpp
  ${ZANBIT_ROOT}/tools/sim/PngWriter.cpp
  ${ZANBIT_ROOT}/tools/sim/SimOptions.cpp
  ${ZANBIT_ROOT}/tools/sim/SimRunner.cpp
  ${ZANBIT_ROOT}/tools/sim/SimWindowHost.cpp
  ${ZANBIT_ROOT}/tools/sim/StateWriter.cpp
  ${ZANBIT_ROOT}/tools/sim/TickTimings.cpp
  ${ZANBIT_ROOT}/tools/sim/VideoExport.cpp
  ${ZANBIT_ROOT}/tools/sim/main.cpp)
add_executable(zanbit-sim ${ZANBIT_SIM_SOURCES})
target_link_libraries(zanbit-sim PRIVATE zanbit_core zanbit_video zanbit_resources)
# --png, which the reference pictures (tests/sim/pictures) are drawn with.
target_link_libraries(zanbit-sim PRIVATE zanbit_png)
zanbit_warnings(zanbit-sim)

# Devices and the window: SDL2 (audio, joystick), FluidSynth (music), Qt 6 (window).
if(ZANBIT_APP)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
  # GLib: FluidSynth's SoundFont reader reports through it (quietened while a file loads).
  pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
  set(ZANBIT_DEVICE_SOURCES
  ${ZANBIT_ROOT}/host/sdl/SdlAudioDevice.cpp
  ${ZANBIT_ROOT}/host/sdl/SdlJoystick.cpp
  ${ZANBIT_ROOT}/host/fluidsynth/FluidSynthSynth.cpp
  ${ZANBIT_ROOT}/host/fluidsynth/TrimmedSoundFont.cpp)
  add_library(zanbit_devices STATIC ${ZANBIT_DEVICE_SOURCES})
  target_link_libraries(zanbit_devices PUBLIC zanbit_host PkgConfig::SDL2 PkgConfig::FLUIDSYNTH
    PkgConfig::GLIB)
  zanbit_warnings(zanbit_devices)
  # The headless driver renders the music too when the synth is built.
  target_link_libraries(zanbit-sim PRIVATE zanbit_devices)
  target_compile_definitions(zanbit-sim PRIVATE ZANBIT_SIM_FLUIDSYNTH=1)

  # Qt Test too: the window's own tests (tests/qt) come with the window.
  # Linguist's lrelease makes the window's English from translations/zanbit_en.ts.
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test LinguistTools)
  set(CMAKE_AUTOMOC ON)
  set(ZANBIT_QT_SOURCES
  ${ZANBIT_ROOT}/app/qt/CAboutDlg.cpp
  ${ZANBIT_ROOT}/app/qt/CGameApp.cpp
  ${ZANBIT_ROOT}/app/qt/CGameDialog.cpp
  ${ZANBIT_ROOT}/app/qt/CGameFolder.cpp
  ${ZANBIT_ROOT}/app/qt/CGameView.cpp
  ${ZANBIT_ROOT}/app/qt/CHotkeyEdit.cpp
  ${ZANBIT_ROOT}/app/qt/CInstanceSocket.cpp
  ${ZANBIT_ROOT}/app/qt/CKeyConfigDlg.cpp
  ${ZANBIT_ROOT}/app/qt/CLanguage.cpp
  ${ZANBIT_ROOT}/app/qt/CMainWindow.cpp
  ${ZANBIT_ROOT}/app/qt/CNetServersDlg.cpp
  ${ZANBIT_ROOT}/app/qt/CNetWaitingBox.cpp
  ${ZANBIT_ROOT}/app/qt/CPadNavigator.cpp
  ${ZANBIT_ROOT}/app/qt/COverlayPainter.cpp
  ${ZANBIT_ROOT}/app/qt/CQtMessageBox.cpp
  ${ZANBIT_ROOT}/app/qt/CReplayBrowserDlg.cpp
  ${ZANBIT_ROOT}/app/qt/CSignalCloser.cpp
  ${ZANBIT_ROOT}/app/qt/CSoundConfigDlg.cpp
  ${ZANBIT_ROOT}/app/qt/CVideoExportDialog.cpp
  ${ZANBIT_ROOT}/app/qt/CVideoExportJob.cpp
  ${ZANBIT_ROOT}/app/qt/CVolumeDlg.cpp
  ${ZANBIT_ROOT}/app/qt/CWarningDlg.cpp
  ${ZANBIT_ROOT}/app/qt/DisplayProbe.cpp
  ${ZANBIT_ROOT}/app/qt/QtTranslation.cpp
  ${ZANBIT_ROOT}/app/qt/ScanCodeTable.cpp
  ${ZANBIT_ROOT}/app/qt/main.cpp
  ${ZANBIT_ROOT}/app/qt/CAboutDlg.h
  ${ZANBIT_ROOT}/app/qt/CGameApp.h
  ${ZANBIT_ROOT}/app/qt/CGameDialog.h
  ${ZANBIT_ROOT}/app/qt/CGameFolder.h
  ${ZANBIT_ROOT}/app/qt/CGameView.h
  ${ZANBIT_ROOT}/app/qt/CHotkeyEdit.h
  ${ZANBIT_ROOT}/app/qt/CInstanceSocket.h
  ${ZANBIT_ROOT}/app/qt/CKeyConfigDlg.h
  ${ZANBIT_ROOT}/app/qt/CLanguage.h
  ${ZANBIT_ROOT}/app/qt/CMainWindow.h
  ${ZANBIT_ROOT}/app/qt/CNetServersDlg.h
  ${ZANBIT_ROOT}/app/qt/CNetWaitingBox.h
  ${ZANBIT_ROOT}/app/qt/CPadNavigator.h
  ${ZANBIT_ROOT}/app/qt/COverlayPainter.h
  ${ZANBIT_ROOT}/app/qt/CQtMessageBox.h
  ${ZANBIT_ROOT}/app/qt/CReplayBrowserDlg.h
  ${ZANBIT_ROOT}/app/qt/CSignalCloser.h
  ${ZANBIT_ROOT}/app/qt/CSoundConfigDlg.h
  ${ZANBIT_ROOT}/app/qt/CVideoExportDialog.h
  ${ZANBIT_ROOT}/app/qt/CVideoExportJob.h
  ${ZANBIT_ROOT}/app/qt/CVolumeDlg.h
  ${ZANBIT_ROOT}/app/qt/CWarningDlg.h
  ${ZANBIT_ROOT}/app/qt/DisplayProbe.h
  ${ZANBIT_ROOT}/app/qt/QtTranslation.h
  ${ZANBIT_ROOT}/app/qt/ScanCodeTable.h)
  list(FILTER ZANBIT_QT_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
  add_library(zanbit_qt STATIC ${ZANBIT_QT_SOURCES})
  # libxcb: the display is looked for before Qt starts (DisplayProbe).
  pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
  # No zanbit_video: the window runs zanbit-export-video for a video, and so loads none of
  # FFmpeg's libraries itself.
  target_link_libraries(zanbit_qt PUBLIC zanbit_core zanbit_devices Qt6::Widgets PkgConfig::XCB)
  zanbit_warnings(zanbit_qt)
  # The English of the window's texts, built into the program as :/i18n/zanbit_en.qm; the
  # target update_translations brings the .ts up to date with the sources (HACKING.md).
  qt_add_translations(zanbit_qt TS_FILES ${ZANBIT_ROOT}/translations/zanbit_en.ts
    RESOURCE_PREFIX /i18n LUPDATE_OPTIONS -no-obsolete -locations none)
  add_executable(zanbit ${ZANBIT_ROOT}/app/qt/main.cpp)
  target_link_libraries(zanbit PRIVATE zanbit_qt zanbit_resources)
  zanbit_warnings(zanbit)
  # The window's video export, a program of its own (tools/export): FFmpeg, the replay's
  # playback and the offline sound, no Qt.
  add_executable(zanbit-export-video ${ZANBIT_ROOT}/tools/export/main.cpp)
  target_link_libraries(zanbit-export-video PRIVATE zanbit_core zanbit_video zanbit_devices
    zanbit_resources)
  zanbit_warnings(zanbit-export-video)
  # The window looks for it beside itself; built with the window, so that a build of the
  # game always has both.
  add_dependencies(zanbit zanbit-export-video)
endif()
