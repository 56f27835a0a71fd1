# Installation and the Debian package.
#
# The game reads its pictures from Texturen/ below its working directory, so the
# program itself lives in a private directory and a small launcher starts it
# inside the data directory. All destinations are relative to the prefix and
# the launcher finds the rest relative to itself, so `cmake --install --prefix`
# and the package work alike.
include(GNUInstallDirs)

set(BRETTSPIEL_INSTALL_LAUNCHERDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Directory below the prefix that takes the launcher when installing")
set(BRETTSPIEL_PACKAGE_LAUNCHERDIR games CACHE STRING
    "Directory below /usr that takes the launcher in the Debian package")
set(BRETTSPIEL_PACKAGE_CONTACT "Brettspiel-Entwickler <brettspiel@localhost>" CACHE STRING
    "Maintainer named in the Debian package")

set(BRETTSPIEL_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/brettspiel)
set(BRETTSPIEL_DATADIR ${CMAKE_INSTALL_DATADIR}/games/brettspiel)

# The launcher's way from its own directory to `to`. Both must stay below the
# prefix, and the result goes into the script verbatim, so it is held to plain
# path characters.
function(brettspiel_path_from_launcher out launcherdir to)
  foreach(dir IN ITEMS "${launcherdir}" "${to}")
    if(IS_ABSOLUTE "${dir}")
      message(FATAL_ERROR "Installation directory '${dir}' must be relative to the prefix")
    endif()
  endforeach()
  file(RELATIVE_PATH path "/prefix/${launcherdir}" "/prefix/${to}")
  if(NOT path MATCHES "^[A-Za-z0-9._+/-]+$")
    message(FATAL_ERROR "Installation directory '${to}' holds characters the launcher cannot take")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# One launcher for `launcherdir`, installed as component `component`.
function(brettspiel_install_launcher launcherdir component)
  brettspiel_path_from_launcher(LAUNCHER_TO_DATA "${launcherdir}" "${BRETTSPIEL_DATADIR}")
  brettspiel_path_from_launcher(LAUNCHER_TO_PROGRAM "${launcherdir}"
                                "${BRETTSPIEL_PROGRAMDIR}/brettspiel")
  set(script ${CMAKE_BINARY_DIR}/launcher/${component}/brettspiel)
  configure_file(${CMAKE_SOURCE_DIR}/dist/launcher.sh.in ${script} @ONLY)
  install(PROGRAMS ${script} DESTINATION ${launcherdir} COMPONENT ${component} ${ARGN})
endfunction()

if(NOT BRETTSPIEL_ICON_FILE)
  message(FATAL_ERROR "The icon generator (tools/icongen) did not name its picture")
endif()

install(TARGETS brettspiel RUNTIME DESTINATION ${BRETTSPIEL_PROGRAMDIR} COMPONENT Runtime)
# The build writes the pictures (and its own bookkeeping) into <build>/Texturen.
install(DIRECTORY ${CMAKE_BINARY_DIR}/Texturen/
        DESTINATION ${BRETTSPIEL_DATADIR}/Texturen
        COMPONENT Runtime
        FILES_MATCHING PATTERN "*.tga")
install(FILES ${CMAKE_SOURCE_DIR}/dist/brettspiel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Runtime)
install(FILES ${CMAKE_SOURCE_DIR}/dist/brettspiel.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT Runtime)
install(FILES ${BRETTSPIEL_ICON_FILE}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps COMPONENT Runtime)
brettspiel_install_launcher(${BRETTSPIEL_INSTALL_LAUNCHERDIR} Launcher)
# Only the package takes this one, so Debian's layout needs no second build.
brettspiel_install_launcher(${BRETTSPIEL_PACKAGE_LAUNCHERDIR} PackageLauncher EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brettspiel)
set(CPACK_PACKAGE_CONTACT "${BRETTSPIEL_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Würfelrennen für zwei bis vier Spieler an einem Rechner")
# The summary above is the first line; this is the rest.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Ein dreidimensionales Brettspiel für zwei bis vier Personen an einem Rechner.\n"
  "Jede Farbe schickt ihre vier Figuren einmal um die kreuzförmige Bahn in ihre\n"
  "Zielfelder; wer auf einer fremden Figur landet, schickt sie zurück nach Hause.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# freeglut, GLU and GL (and the C++ run time) as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Exactly the game's components: nothing else of the build tree reaches the package.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};brettspiel;Runtime;/"
    "${CMAKE_BINARY_DIR};brettspiel;PackageLauncher;/")
# A source package holds the sources only, not the build directories or the history.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build[^/]*/")
include(CPack)

if(BUILD_TESTING)
  foreach(case IN ITEMS tree launch package)
    add_test(NAME install_${case}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/install_test.sh ${case} ${CMAKE_BINARY_DIR})
    # Installing writes the manifest into the build directory, so one at a time.
    set_tests_properties(install_${case} PROPERTIES
      TIMEOUT 600
      RESOURCE_LOCK brettspiel_install
      ENVIRONMENT "CMAKE_COMMAND=${CMAKE_COMMAND};CPACK_COMMAND=${CMAKE_CPACK_COMMAND};BRETTSPIEL_VERSION=${PROJECT_VERSION}")
  endforeach()
endif()
