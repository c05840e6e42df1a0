# Installing the game like a Debian game: `cmake --install` into a prefix, and the DEB package
# (`cmake --build --preset release --target package`, CPack). What goes where:
#   games/zanbit                                   the game
#   share/applications/zanbit.desktop               its desktop entry
#   share/icons/hicolor/<n>x<n>/apps/zanbit.png     its icon at 16 to 256 pixels (resgen)
#   share/metainfo/zanbit.metainfo.xml              its AppStream description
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
install(FILES ${desktop_out}/${ZANBIT_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${desktop_out}/${ZANBIT_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size IN LISTS ZANBIT_ICON_SIZES)
  install(FILES ${ZANBIT_RES_DIR}/zanbit-icon-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${ZANBIT_APP_ID}.png)
endforeach()
install(FILES ${desktop_out}/zanbit.6.gz DESTINATION share/man/man6)
install(FILES ${desktop_src}/copyright ${desktop_out}/changelog.gz DESTINATION share/doc/zanbit)

# The DEB package.
set(CPACK_GENERATOR DEB)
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
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-noto-cjk, unifont")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fluid-soundfont-gm | timgm6mb-soundfont, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
