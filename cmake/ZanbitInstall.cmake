# Installing the game like a Debian game: `cmake --install` into a prefix, and the DEB package
# (`cmake --build --preset release --target package`, CPack). What goes where:
#   games/zanbit                                   the game
#   libexec/zanbit/zanbit-export-video              its video export, run by the window
#   share/applications/zanbit.desktop               its desktop entry
#   share/icons/hicolor/<n>x<n>/apps/zanbit.png     its icon at 16 to 256 pixels (resgen)
#   share/metainfo/zanbit.metainfo.xml              its AppStream description
#   share/mime/packages/zanbit.xml                  the replay files' type (.zrp)
#   share/man/man6/zanbit.6.gz                      its manual page
#   share/doc/zanbit/copyright, changelog.gz
# The game carries its data files (Enemy.dat, the help page) itself and writes them into its
# own folder at start (app/qt/CGameFolder.h), so nothing else is installed.

# The game's one name on the desktop: the program, its desktop entry, its window's class, its
# AppStream id and its icon. A plain name claims no web domain the project does not hold (the
# AppStream validator's note that it is not reverse-DNS is expected). The version is the
# project's own (the top CMakeLists.txt), said by the package, the description, the manual
# page and the programs' --version alike.
set(ZANBIT_APP_ID zanbit)
if(TARGET zanbit-sim)
  target_compile_definitions(zanbit-sim PRIVATE ZANBIT_VERSION="${PROJECT_VERSION}")
endif()
if(NOT TARGET zanbit)
  return()
endif()
target_compile_definitions(zanbit PRIVATE ZANBIT_APP_ID="${ZANBIT_APP_ID}"
                                          ZANBIT_VERSION="${PROJECT_VERSION}")
# The changelog's newest entry is the package's version: a release that forgot one of the two
# is refused here rather than shipped saying two versions.
file(STRINGS ${ZANBIT_ROOT}/desktop/changelog changelog_top LIMIT_COUNT 1)
string(REGEX MATCH "^zanbit \\(([^)]*)\\)" changelog_entry "${changelog_top}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "desktop/changelog's newest entry is '${changelog_top}', not version "
                      "${PROJECT_VERSION} of project() in CMakeLists.txt")
endif()
set(ZANBIT_ICON_SIZES 16 22 24 32 48 64 128 256)
# Two packages: zanbit, the game (every install() below without a component), and
# zanbit-server, the lobby (zanbit-lobby) for those who run one for their players.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)

set(desktop_src ${ZANBIT_ROOT}/desktop)
set(desktop_out ${CMAKE_BINARY_DIR}/desktop)
file(MAKE_DIRECTORY ${desktop_out})
configure_file(${desktop_src}/zanbit.desktop.in ${desktop_out}/${ZANBIT_APP_ID}.desktop @ONLY)
configure_file(${desktop_src}/zanbit.metainfo.xml.in
  ${desktop_out}/${ZANBIT_APP_ID}.metainfo.xml @ONLY)
configure_file(${desktop_src}/zanbit.6.in ${desktop_out}/zanbit.6 @ONLY)

# Compressed as Debian keeps manual pages and changelogs (no time stamp, so builds agree).
add_custom_command(OUTPUT ${desktop_out}/zanbit.6.gz
  COMMAND gzip -9nc ${desktop_out}/zanbit.6 > ${desktop_out}/zanbit.6.gz
  DEPENDS ${desktop_out}/zanbit.6)
add_custom_command(OUTPUT ${desktop_out}/changelog.gz
  COMMAND gzip -9nc ${desktop_src}/changelog > ${desktop_out}/changelog.gz
  DEPENDS ${desktop_src}/changelog)
set(desktop_outputs ${desktop_out}/zanbit.6.gz ${desktop_out}/changelog.gz)

add_custom_target(zanbit_desktop_files ALL DEPENDS ${desktop_outputs})

install(TARGETS zanbit RUNTIME DESTINATION games)
# The window runs it for "動画に書き出す" (app/qt/CVideoExportJob, which looks for it here from
# games/); a helper of the game's, not a command for players, so it stays out of the PATH and
# needs no manual page of its own.
install(TARGETS zanbit-export-video RUNTIME DESTINATION libexec/zanbit)
install(FILES ${desktop_out}/${ZANBIT_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${desktop_out}/${ZANBIT_APP_ID}.metainfo.xml DESTINATION share/metainfo)
# Debian's shared-mime-info and desktop-file-utils bring the package's types into their
# databases by their own triggers; a prefix install needs update-mime-database by hand.
install(FILES ${desktop_src}/zanbit-mime.xml DESTINATION share/mime/packages
  RENAME ${ZANBIT_APP_ID}.xml)
foreach(size IN LISTS ZANBIT_ICON_SIZES)
  install(FILES ${ZANBIT_RES_DIR}/zanbit-icon-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${ZANBIT_APP_ID}.png)
endforeach()
install(FILES ${desktop_out}/zanbit.6.gz DESTINATION share/man/man6)
install(FILES ${desktop_src}/copyright ${desktop_out}/changelog.gz DESTINATION share/doc/zanbit)

# The lobby's package: the program, its service and its manual page.
configure_file(${desktop_src}/zanbit-lobby.8.in ${desktop_out}/zanbit-lobby.8 @ONLY)
add_custom_command(OUTPUT ${desktop_out}/zanbit-lobby.8.gz
  COMMAND gzip -9nc ${desktop_out}/zanbit-lobby.8 > ${desktop_out}/zanbit-lobby.8.gz
  DEPENDS ${desktop_out}/zanbit-lobby.8)
add_custom_target(zanbit_lobby_files ALL DEPENDS ${desktop_out}/zanbit-lobby.8.gz)
install(TARGETS zanbit-lobby RUNTIME DESTINATION sbin COMPONENT server)
install(FILES ${desktop_src}/zanbit-lobby.service DESTINATION lib/systemd/system
  COMPONENT server)
install(FILES ${desktop_out}/zanbit-lobby.8.gz DESTINATION share/man/man8 COMPONENT server)
install(FILES ${desktop_src}/copyright ${desktop_out}/changelog.gz
  DESTINATION share/doc/zanbit-server COMPONENT server)

# The DEB packages.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME zanbit)
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME zanbit-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "redis-server")
set(CPACK_COMPONENT_SERVER_DESCRIPTION
  "lobby server for Zanbit net matches by room code
zanbit-lobby lets two players of the versus shooting game Zanbit on
different networks meet: the host opens a room and is given a short code,
the other player enters it, and the lobby hands each side the other's
addresses and steps aside. Rooms live in the lobby's memory, or in Redis
to be shared by several lobby processes. A systemd service is included.")
set(CPACK_PACKAGE_NAME zanbit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The MIT (Expat) licence: LICENSE, and in the package the copyright file below share/doc.
set(CPACK_RESOURCE_FILE_LICENSE ${ZANBIT_ROOT}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT
  "The Zanbit for Linux team <maintainers@users.noreply.c-seed-ef169dea.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "versus shooting game for two players at one keyboard")
set(CPACK_PACKAGE_DESCRIPTION
  "Zanbit is a versus shooting game for two players at one keyboard.
Each player flies a ship in a playfield of their own, shown side by
side, among falling rocks and enemy ships. Every kill fills the special
gauge; spend it to send one of ten special attacks into the opponent's
field, or hold it to raise a shield.
.
Two computers can also play one match online over UDP (port 47800 by
default, to be forwarded on the host's router across the internet),
with rollback, an input delay chosen from the round trip and an
optional room password.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries it links come from dpkg-shlibdeps; the fonts draw the Japanese menus and
# dialogs, unifont's bitmap glyphs the lettering over the picture (pause menu, labels), a
# General MIDI SoundFont plays the music, and Qt's Japanese catalogue translates Qt's own
# dialogs (the file dialog).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-noto-cjk, unifont")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS
    "fluid-soundfont-gm | timgm6mb-soundfont, qt6-translations-l10n")
# Each package's description begins with its own summary: CPackDeb would put the one
# CPACK_PACKAGE_DESCRIPTION_SUMMARY in front of both, unless it is empty.
set(CPACK_COMPONENT_GAME_DESCRIPTION
  "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
