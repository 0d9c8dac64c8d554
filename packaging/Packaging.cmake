# Install rules and the Debian package (bash scripts/package.sh): the console and the
# simulator in /usr/bin, a desktop entry that opens orvanta-console:// links, AppStream
# metadata, an icon, a manual page for each program, the copyright and the changelog.
include(GNUInstallDirs)
install(TARGETS orvanta-console orvanta-bridge-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/orvanta-console.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/orvanta-console.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/orvanta-console.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(orvanta_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/orvanta-console)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${orvanta_doc_dir})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME orvanta-console)
# Manual pages and the changelog go in compressed (gzip -9n: no name or time stamp, so
# the same text gives the same bytes); made at configure time, again whenever one changes.
find_program(ORVANTA_GZIP gzip)
function(orvanta_gzipped source name destination)
  if(ORVANTA_GZIP)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/gzipped)
    execute_process(COMMAND ${ORVANTA_GZIP} -9n -c ${source} OUTPUT_FILE ${CMAKE_BINARY_DIR}/gzipped/${name}.gz
                    COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${CMAKE_BINARY_DIR}/gzipped/${name}.gz DESTINATION ${destination})
  else()
    install(FILES ${source} DESTINATION ${destination} RENAME ${name})
  endif()
endfunction()
foreach(page orvanta-console.1 orvanta-bridge-sim.1)
  orvanta_gzipped(${CMAKE_CURRENT_LIST_DIR}/${page} ${page} ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
orvanta_gzipped(${CMAKE_CURRENT_LIST_DIR}/changelog changelog.Debian ${orvanta_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanta-console)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The first packaging of this version: a Debian revision, whose changelog is
# changelog.Debian (a version without one would be a native package).
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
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
# Control files owned by root with the modes dpkg expects (0644, scripts 0755).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Looked up at run time, so no linked library brings them in: Qt's Korean texts for the
# standard buttons, a Korean font, Qt's X11 platform plugin and the SQLite driver the
# meeting record is written with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-nanum, qt6-qpa-plugins, libqt6sql6-sqlite")
include(CPack)
