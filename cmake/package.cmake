# The desktop's Linux package. `cmake --install` puts, beside the binary and its assets (the
# libraries' licence texts among them), what a desktop and a package manager look for: the desktop
# entry, icons rendered from the game's own icon (web/icon.svg, drawn by tools/web/draw_icon.py),
# AppStream metainfo, a manual page, and Debian's copyright file and changelog. `cpack -G DEB` in
# the build folder packs that install as jamfactory_<version>_<arch>.deb for /usr;
# tests/package/deb.sh validates it and plays the game from it.
set(JF_PACKAGING ${CMAKE_SOURCE_DIR}/packaging/linux)
set(JF_APP_ID com.example.jamfactory)  # as applicationId in assets/config/settings.json
set(JF_PACKAGE_BUILT ${CMAKE_BINARY_DIR}/packaging)
find_program(JF_RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(JF_PACKAGE_OUTPUTS)
foreach(size 64 128 256)
  set(icon ${JF_PACKAGE_BUILT}/icons/${size}/${JF_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${JF_PACKAGE_BUILT}/icons/${size}
    COMMAND ${JF_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${CMAKE_SOURCE_DIR}/web/icon.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/web/icon.svg
    COMMENT "Rendering the ${size} px icon"
    VERBATIM)
  list(APPEND JF_PACKAGE_OUTPUTS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# Debian wants these compressed as gzip -9n does: best compression, no name and no time.
foreach(doc jamfactory.6 changelog)
  set(packed ${JF_PACKAGE_BUILT}/${doc}.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND Python3::Interpreter -c
      "import gzip, sys; open(sys.argv[2], 'wb').write(gzip.compress(open(sys.argv[1], 'rb').read(), 9, mtime=0))"
      ${JF_PACKAGING}/${doc} ${packed}
    DEPENDS ${JF_PACKAGING}/${doc}
    VERBATIM)
  list(APPEND JF_PACKAGE_OUTPUTS ${packed})
endforeach()
add_custom_target(package_files ALL DEPENDS ${JF_PACKAGE_OUTPUTS})

install(FILES ${CMAKE_SOURCE_DIR}/web/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${JF_APP_ID}.svg)
install(FILES ${JF_PACKAGING}/${JF_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${JF_PACKAGING}/${JF_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${JF_PACKAGE_BUILT}/jamfactory.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${JF_PACKAGING}/copyright ${JF_PACKAGE_BUILT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${JF_PACKAGING}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME jamfactory)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jamfactory)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "The Jam Factory developers <games@jamfactory.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jam-making game for children")
set(CPACK_PACKAGE_DESCRIPTION "A casual touch game: pick, wash and cut the fruit, mix the jam,
fill and cap the jars, pack them and load the delivery truck, one machine
per scene. Every action is a tap or a drag with the mouse, a finger or the
keyboard.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://jamfactory.example.com/)
# Depends: the shared libraries the binary links, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
