# Installing the game like a Debian game: `cmake --install` into a prefix, and the DEB package
# (`cmake --build --preset release --target package`, CPack). What goes where:
#   games/zanbit                                   the game
#   share/applications/<id>.desktop                 its desktop entry
#   share/icons/hicolor/<n>x<n>/apps/zanbit.png     its icon at 16 to 256 pixels (resgen)
#   share/metainfo/<id>.metainfo.xml                its AppStream description
#   share/man/man6/zanbit.6.gz                      its manual page
#   share/zanbit/screenshots/*.png                  the screenshots the description names,
#                                                   made by the headless driver
#   share/doc/zanbit/copyright, changelog.gz
# The game carries its data files (Enemy.dat, the help page) itself and writes them into its
# own folder at start (app/qt/CGameFolder.h), so nothing else is installed.
if(NOT TARGET zanbit)
  return()
endif()

# The AppStream id, and the web address the screenshots are published under: placeholders of
# the reserved example domain until the project has a home of its own.
set(ZANBIT_APP_ID example.zanbit.zanbit)
set(ZANBIT_HOMEPAGE https://zanbit.example)
set(ZANBIT_PACKAGE_VERSION 1.0.0)
set(ZANBIT_ICON_SIZES 16 22 24 32 48 64 128 256)

set(desktop_src ${ZANBIT_ROOT}/desktop)
set(desktop_out ${CMAKE_BINARY_DIR}/desktop)
file(MAKE_DIRECTORY ${desktop_out} ${desktop_out}/screenshots)
configure_file(${desktop_src}/zanbit.desktop.in ${desktop_out}/${ZANBIT_APP_ID}.desktop COPYONLY)
configure_file(${desktop_src}/zanbit.metainfo.xml.in
  ${desktop_out}/${ZANBIT_APP_ID}.metainfo.xml @ONLY)

# Compressed as Debian keeps manual pages and changelogs (no time stamp, so builds agree).
add_custom_command(OUTPUT ${desktop_out}/zanbit.6.gz
  COMMAND gzip -9nc ${desktop_src}/zanbit.6 > ${desktop_out}/zanbit.6.gz
  DEPENDS ${desktop_src}/zanbit.6)
add_custom_command(OUTPUT ${desktop_out}/changelog.gz
  COMMAND gzip -9nc ${desktop_src}/changelog > ${desktop_out}/changelog.gz
  DEPENDS ${desktop_src}/changelog)
set(desktop_outputs ${desktop_out}/zanbit.6.gz ${desktop_out}/changelog.gz)

# Screenshots: a match and the title's credits, from the golden runs' input scripts.
set(screenshots)
if(TARGET zanbit-sim)
  set(shots_dir ${desktop_out}/screenshot-run)
  add_custom_command(OUTPUT ${desktop_out}/screenshots/match.png ${desktop_out}/screenshots/title.png
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${shots_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${shots_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${ZANBIT_RES_DIR}/Enemy.dat ${ZANBIT_RES_DIR}/Zanbit.ini
            ${shots_dir}
    COMMAND ${CMAKE_COMMAND} -E chdir ${shots_dir} $<TARGET_FILE:zanbit-sim> --ticks 1201
            --input ${ZANBIT_ROOT}/tests/sim/scripts/match.txt --png match --png-ticks 1200
    COMMAND ${CMAKE_COMMAND} -E chdir ${shots_dir} $<TARGET_FILE:zanbit-sim> --ticks 1881
            --input ${ZANBIT_ROOT}/tests/sim/scripts/title.txt --png title --png-ticks 1880
    COMMAND ${CMAKE_COMMAND} -E copy ${shots_dir}/match/tick-1200.png
            ${desktop_out}/screenshots/match.png
    COMMAND ${CMAKE_COMMAND} -E copy ${shots_dir}/title/tick-1880.png
            ${desktop_out}/screenshots/title.png
    DEPENDS zanbit-sim zanbit_resources ${ZANBIT_ROOT}/tests/sim/scripts/match.txt
            ${ZANBIT_ROOT}/tests/sim/scripts/title.txt
    COMMENT "Taking the screenshots with the headless driver")
  set(screenshots ${desktop_out}/screenshots/match.png ${desktop_out}/screenshots/title.png)
endif()
add_custom_target(zanbit_desktop_files ALL DEPENDS ${desktop_outputs} ${screenshots})

install(TARGETS zanbit RUNTIME DESTINATION games)
install(FILES ${desktop_out}/${ZANBIT_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${desktop_out}/${ZANBIT_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size IN LISTS ZANBIT_ICON_SIZES)
  install(FILES ${ZANBIT_RES_DIR}/zanbit-icon-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME zanbit.png)
endforeach()
install(FILES ${desktop_out}/zanbit.6.gz DESTINATION share/man/man6)
if(screenshots)
  install(FILES ${screenshots} DESTINATION share/zanbit/screenshots)
endif()
install(FILES ${desktop_src}/copyright ${desktop_out}/changelog.gz DESTINATION share/doc/zanbit)

# The DEB package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zanbit)
set(CPACK_PACKAGE_VERSION ${ZANBIT_PACKAGE_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT
  "The Zanbit for Linux team <maintainers@users.noreply.c-seed-ef169dea.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "versus shooting game for two players at one keyboard")
set(CPACK_PACKAGE_DESCRIPTION
  "Zanbit is a versus shooting game for two players at one keyboard.
Each player flies a ship in a playfield of their own, shown side by
side, among falling rocks and enemy ships. Every kill fills the special
gauge; spend it to send one of ten special attacks into the opponent's
field, or hold it to raise a shield.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries it links come from dpkg-shlibdeps; the fonts draw the Japanese menus and
# dialogs, a General MIDI SoundFont plays the music, and Qt's Japanese catalogue translates
# Qt's own dialogs (the file dialog).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fluid-soundfont-gm | timgm6mb-soundfont, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
