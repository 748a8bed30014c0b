# The Debian desktop program: the menu entry, the AppStream metainfo, the manual pages,
# the documents of /usr/share/doc, the install rules and the package (scripts/package).
include(GNUInstallDirs)

# The day PROJECT_VERSION was released, shown by the metainfo, the manual pages and the
# changelog: set it anew with every version.
set(VELMORA_RELEASE_DATE 2026-12-15)
set(VELMORA_MAINTAINER "Velmora maintainers <maintainers@velmora.pl>" CACHE STRING
    "Maintainer of the package, as Name <address>")
set(VELMORA_HOMEPAGE "https://velmora.pl/" CACHE STRING
    "Home page; it publishes the screenshot docs/control-page.png under the same path")

find_program(GZIP gzip REQUIRED)
find_program(DATE date REQUIRED)

# Texts that carry the version and the release date.
execute_process(COMMAND ${DATE} --utc --rfc-email --date "${VELMORA_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE VELMORA_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/pl.velmora.Velmora.metainfo.xml)
configure_file(pl.velmora.Velmora.metainfo.xml.in ${metainfo} @ONLY)
set(compressed)
foreach(text velmora.1 velmora-sim.1 changelog)
  configure_file(${text}.in ${text} @ONLY)
  # Debian wants them compressed, and reproducibly: no name or time stamp inside.
  add_custom_command(OUTPUT ${text}.gz
    COMMAND ${GZIP} -9n --keep --force ${text}
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${text})
  list(APPEND compressed ${CMAKE_CURRENT_BINARY_DIR}/${text}.gz)
endforeach()
add_custom_target(velmora_package_files ALL DEPENDS ${compressed} ${icon_pngs})

# Directories made by the install steps get the usual modes whatever the umask is.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/velmora)
install(TARGETS velmora velmora-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped program loses the compilers' notes too, as dh_strip does it.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program velmora velmora-sim)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
install(FILES velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES velmora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 256)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/velmora.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/velmora.1.gz ${CMAKE_CURRENT_BINARY_DIR}/velmora-sim.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES copyright README.Debian ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${docdir})
# The Polish manuals, also inside the program (menu Pomoc).
install(FILES ${CMAKE_BINARY_DIR}/manuals/instrukcja-obslugi.pdf ${CMAKE_BINARY_DIR}/manuals/podrecznik-administratora.pdf
        DESTINATION ${docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console of a reaction-time test apparatus")
set(CPACK_PACKAGE_DESCRIPTION [[
Velmora runs reaction-time tests on an apparatus attached to the computer by a
serial line. The operator chooses the programme, the tempo, the hand, the
stimulus layout and the number of stimuli, sends them to the apparatus and
starts the run. At the end of the run the console shows the errors, the
correct answers and the time, every reaction time in a table, and a bar chart
of them. The interface is in Polish.

The package also holds velmora-sim, a simulator of the apparatus on a
pseudo-terminal, so the console can be tried without the apparatus.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELMORA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, where dpkg-shlibdeps cannot see them: the window's fonts, Qt's
# Polish translations and the SQL driver of the results journal; the laboratory
# database's driver only where there is such a database.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
