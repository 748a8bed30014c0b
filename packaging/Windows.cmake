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

# The licence of the fonts inside the program goes with it.
set(VELMORA_FONTS_LICENCE /usr/share/doc/fonts-liberation/copyright)
set(VELMORA_GPL2 /usr/share/common-licenses/GPL-2)
set(VELMORA_EXE $<TARGET_FILE:velmora>)
set(VELMORA_SETUP ${CMAKE_BINARY_DIR}/velmora-${PROJECT_VERSION}-setup.exe)
configure_file(windows/velmora.nsi.in ${CMAKE_CURRENT_BINARY_DIR}/velmora.nsi.in @ONLY)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/velmora.nsi INPUT ${CMAKE_CURRENT_BINARY_DIR}/velmora.nsi.in)
add_custom_target(velmora_installer
  COMMAND ${MAKENSIS} -V2 ${CMAKE_CURRENT_BINARY_DIR}/velmora.nsi
  DEPENDS velmora ${VELMORA_ICO}
  BYPRODUCTS ${VELMORA_SETUP}
  COMMENT "Making velmora-${PROJECT_VERSION}-setup.exe")
