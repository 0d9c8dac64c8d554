# Install rules and the Debian package (bash scripts/package.sh): the console and the
# simulator in /usr/bin, a desktop entry, an icon and a manual page for each program.
include(GNUInstallDirs)
install(TARGETS orvanta-console orvanta-bridge-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/orvanta-console.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/orvanta-console.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Manual pages go in compressed (gzip -9n: no name or time stamp, so the same page gives
# the same bytes); made at configure time, again whenever a page changes.
find_program(ORVANTA_GZIP gzip)
set(orvanta_man_pages)
foreach(page orvanta-console.1 orvanta-bridge-sim.1)
  set(source ${CMAKE_CURRENT_LIST_DIR}/${page})
  if(ORVANTA_GZIP)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
    execute_process(COMMAND ${ORVANTA_GZIP} -9n -c ${source} OUTPUT_FILE ${CMAKE_BINARY_DIR}/man/${page}.gz
                    COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND orvanta_man_pages ${CMAKE_BINARY_DIR}/man/${page}.gz)
  else()
    list(APPEND orvanta_man_pages ${source})
  endif()
endforeach()
install(FILES ${orvanta_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanta-console)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Orvanta maintainers <maintainers@orvanta.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Operator console of an audio-conferencing bridge, with a bridge simulator")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The host of a running phone conference watches every participant live\n\
and controls them: dial out, hang up, listen-only and music, the host's own\n\
line, a question queue, votes, and participants added from a directory web\n\
server. The conference's web page starts the console; orvanta-bridge-sim\n\
serves a demo conference for trying it out.")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
# Installed programs without their symbol tables (Debian's rule for binary packages).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Looked up at run time, so no linked library brings them in: Qt's Korean texts for the
# standard buttons, a Korean font and Qt's X11 platform plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-nanum, qt6-qpa-plugins")
include(CPack)
