# Installation; the Debian packages (debian/) install through these rules too.
#
# The game reads its pictures from Texturen/ below its working directory, so the
# program itself lives in a private directory and a small launcher starts it
# inside the data directory. All destinations are relative to the prefix and
# the launcher finds the rest relative to itself, so `cmake --install --prefix`
# and the packages work alike.
# GNUInstallDirs and BRETTSPIEL_PROGRAMDIR come from the top level, which the program's
# way to its catalogues needs too.
set(BRETTSPIEL_INSTALL_LAUNCHERDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Directory below the prefix that takes the launcher (the Debian packages use games)")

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

if(NOT BRETTSPIEL_ICON_DIR)
  message(FATAL_ERROR "The icon generator (tools/icongen) did not name its pictures")
endif()

install(TARGETS brettspiel RUNTIME DESTINATION ${BRETTSPIEL_PROGRAMDIR})
# The build writes the pictures (and its own bookkeeping) into <build>/Texturen.
install(DIRECTORY ${CMAKE_BINARY_DIR}/Texturen/
        DESTINATION ${BRETTSPIEL_DATADIR}/Texturen
        FILES_MATCHING PATTERN "*.tga")
# Desktop entry and metadata as po/ has translated them.
install(FILES ${BRETTSPIEL_DIST}/${BRETTSPIEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BRETTSPIEL_DIST}/${BRETTSPIEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${BRETTSPIEL_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${CMAKE_SOURCE_DIR}/dist/man/brettspiel.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/dist/man/brettspiel.de.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man6 RENAME brettspiel.6)

brettspiel_path_from_launcher(LAUNCHER_TO_DATA "${BRETTSPIEL_INSTALL_LAUNCHERDIR}"
                              "${BRETTSPIEL_DATADIR}")
brettspiel_path_from_launcher(LAUNCHER_TO_PROGRAM "${BRETTSPIEL_INSTALL_LAUNCHERDIR}"
                              "${BRETTSPIEL_PROGRAMDIR}/brettspiel")
configure_file(${CMAKE_SOURCE_DIR}/dist/launcher.sh.in ${CMAKE_BINARY_DIR}/launcher/brettspiel @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/brettspiel DESTINATION ${BRETTSPIEL_INSTALL_LAUNCHERDIR})

if(BUILD_TESTING)
  foreach(case IN ITEMS tree launch)
    add_test(NAME install_${case}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/install_test.sh ${case} ${CMAKE_BINARY_DIR})
    # Installing writes the manifest into the build directory, so one at a time.
    set_tests_properties(install_${case} PROPERTIES
      TIMEOUT 600
      RESOURCE_LOCK brettspiel_install
      ENVIRONMENT "ALSOFT_DRIVERS=null;LANG=C.UTF-8;LANGUAGE=;LC_ALL=;LC_MESSAGES=;CMAKE_COMMAND=${CMAKE_COMMAND};BRETTSPIEL_VERSION=${PROJECT_VERSION};BRETTSPIEL_APP_ID=${BRETTSPIEL_APP_ID}")
  endforeach()
endif()
