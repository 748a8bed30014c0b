# The Windows program's icon (in velmora.exe, for Explorer and the shortcut) and its
# installer (scripts/package-windows).
find_program(ICOTOOL icotool REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(MAKENSIS makensis REQUIRED NO_CMAKE_FIND_ROOT_PATH)

set(ico_pngs)
foreach(size 16 32 48 256)
  set(png ${CMAKE_CURRENT_BINARY_DIR}/ico/velmora-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/ico
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${CMAKE_CURRENT_SOURCE_DIR}/velmora.svg
    DEPENDS velmora.svg)
  list(APPEND ico_pngs ${png})
endforeach()
set(VELMORA_ICO ${CMAKE_CURRENT_BINARY_DIR}/velmora.ico)
add_custom_command(OUTPUT ${VELMORA_ICO}
  COMMAND ${ICOTOOL} --create --output ${VELMORA_ICO} ${ico_pngs}
  DEPENDS ${ico_pngs}
  COMMENT "Making the Windows icon")
add_custom_target(velmora_windows_icon DEPENDS ${VELMORA_ICO})
configure_file(windows/velmora.rc.in ${CMAKE_CURRENT_BINARY_DIR}/velmora.rc @ONLY)
target_sources(velmora PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/velmora.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/velmora.rc PROPERTIES OBJECT_DEPENDS ${VELMORA_ICO})
add_dependencies(velmora velmora_windows_icon)

# Every licence text of what velmora.exe carries goes with it into licencje\: from the
# Debian packages whose sources the toolchain was built from (Qt's own copyright file
# covers the libraries Qt carries: FreeType, HarfBuzz, libpng, libjpeg, PCRE2, zlib).
set(VELMORA_LICENCES
  "Qt.txt=/usr/share/doc/qt6-base-dev/copyright"
  "LGPL-3.txt=/usr/share/common-licenses/LGPL-3"
  "GPL-3.txt=/usr/share/common-licenses/GPL-3"
  "SQLite.txt=/usr/share/doc/libsqlite3-0/copyright"
  "libpq.txt=/usr/share/doc/libpq5/copyright"
  "OpenSSL.txt=/usr/share/doc/libssl3/copyright"
  "Apache-2.0.txt=/usr/share/common-licenses/Apache-2.0"
  "zlib.txt=/usr/share/doc/zlib1g/copyright"
  "libxlsxwriter.txt=/usr/share/doc/libxlsxwriter4/copyright"
  "MPL-2.0.txt=/usr/share/common-licenses/MPL-2.0"
  "liberation-fonts.txt=/usr/share/doc/fonts-liberation/copyright"
  "GPL-2.txt=/usr/share/common-licenses/GPL-2")
configure_file(windows/licences-README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/licences-README.txt @ONLY)
set(VELMORA_NSIS_LICENCES "")
set(VELMORA_NSIS_LICENCES_REMOVED "")
foreach(entry IN LISTS VELMORA_LICENCES)
  string(REGEX REPLACE "=.*" "" name "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" file "${entry}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file}, the licence text ${name} of the installer, is missing: "
                        "scripts/install-windows-deps installs the packages that hold them")
  endif()
  string(APPEND VELMORA_NSIS_LICENCES "  File /oname=${name} \"${file}\"\n")
  string(APPEND VELMORA_NSIS_LICENCES_REMOVED "  Delete \"$INSTDIR\\licencje\\${name}\"\n")
endforeach()

# The LGPL lets the user relink the program with a modified Qt: the kit for it, beside
# the installer and installed with the licences.
set(VELMORA_RELINK_KIT ${CMAKE_BINARY_DIR}/velmora-${PROJECT_VERSION}-relink.zip)
configure_file(windows/relink-README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/relink-README.txt @ONLY)
add_custom_command(OUTPUT ${VELMORA_RELINK_KIT}
  COMMAND ${CMAKE_COMMAND} -E env NINJA=${CMAKE_MAKE_PROGRAM}
          ${CMAKE_CURRENT_SOURCE_DIR}/windows/relink-kit ${CMAKE_BINARY_DIR} ${VELMORA_RELINK_KIT}
          ${CMAKE_CURRENT_BINARY_DIR}/relink-README.txt
  DEPENDS velmora windows/relink-kit ${CMAKE_CURRENT_BINARY_DIR}/relink-README.txt
  COMMENT "Making velmora-${PROJECT_VERSION}-relink.zip")
add_custom_target(velmora_relink_kit DEPENDS ${VELMORA_RELINK_KIT})

# The Polish manuals as PDF: a cross-built console cannot typeset them here, so the
# installer takes those of the Linux build (target velmora_manuals; scripts/package-windows
# builds it first).
set(VELMORA_MANUALS_DIR ${CMAKE_SOURCE_DIR}/build/release/manuals CACHE PATH
    "The folder of the Linux build's instrukcja-obslugi.pdf and podrecznik-administratora.pdf")
set(VELMORA_MANUALS ${VELMORA_MANUALS_DIR}/instrukcja-obslugi.pdf ${VELMORA_MANUALS_DIR}/podrecznik-administratora.pdf)

set(VELMORA_EXE $<TARGET_FILE:velmora>)
set(VELMORA_SETUP ${CMAKE_BINARY_DIR}/velmora-${PROJECT_VERSION}-setup.exe)
configure_file(windows/velmora.nsi.in ${CMAKE_CURRENT_BINARY_DIR}/velmora.nsi.in @ONLY)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/velmora.nsi INPUT ${CMAKE_CURRENT_BINARY_DIR}/velmora.nsi.in)
add_custom_target(velmora_installer
  COMMAND ${CMAKE_COMMAND} "-DFILES=${VELMORA_MANUALS}" -P ${CMAKE_CURRENT_SOURCE_DIR}/windows/RequireManuals.cmake
  COMMAND ${MAKENSIS} -V2 ${CMAKE_CURRENT_BINARY_DIR}/velmora.nsi
  DEPENDS velmora ${VELMORA_ICO} ${VELMORA_RELINK_KIT}
  BYPRODUCTS ${VELMORA_SETUP}
  COMMENT "Making velmora-${PROJECT_VERSION}-setup.exe"
  VERBATIM)
add_dependencies(velmora_installer velmora_relink_kit)
