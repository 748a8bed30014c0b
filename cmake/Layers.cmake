# The layers of the console, lowest first. A folder's code includes headers of its own
# folder and of lower layers only, and a layer's library links only lower layers; folders
# of one rank know nothing of one another. The picture tool (velmora-screenshot) is no
# part of the console: it stands above all of it, so it may include any layer and no
# layer may include it.
set(VELMORA_LAYERS
  core=0 packaging=0 threads=0
  port=1 results=1 uisupport=1 sim=1 assessment=1
  link=2 resultwidgets=2 help=2 board=2 about=2
  session=3
  journal=4
  labdb=5 scoring=5 workbook=5
  runwindow=6 progress=6
  journalui=7 boardui=7
  labdbui=8 assessmentui=8
  app=9
  picturetool=10)

function(velmora_layer_rank folder out)
  set(rank "")
  foreach(entry IN LISTS VELMORA_LAYERS)
    if(entry MATCHES "^${folder}=([0-9]+)$")
      set(rank ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} "${rank}" PARENT_SCOPE)
endfunction()

function(velmora_target_folder target out)
  if(target STREQUAL "velmora_icon")
    set(${out} packaging PARENT_SCOPE)
  else()
    string(REGEX REPLACE "^velmora_" "" folder "${target}")
    set(${out} "${folder}" PARENT_SCOPE)
  endif()
endfunction()

# Fails the configuration when a layer's library links one of its own rank or above.
function(velmora_check_layer_links)
  foreach(entry IN LISTS VELMORA_LAYERS)
    string(REGEX REPLACE "=.*" "" folder "${entry}")
    string(REGEX REPLACE ".*=" "" rank "${entry}")
    set(target velmora_${folder})
    if(folder STREQUAL "packaging")
      set(target velmora_icon)
    endif()
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT link MATCHES "^velmora_")
        continue()
      endif()
      velmora_target_folder(${link} linked_folder)
      velmora_layer_rank(${linked_folder} linked_rank)
      # Targets of no layer (Qt's resource objects of a layer) are its own parts.
      if(NOT linked_rank STREQUAL "" AND NOT linked_rank LESS rank)
        message(FATAL_ERROR "Layers: ${target} (${folder}, layer ${rank}) links ${link} "
                            "(${linked_folder}, layer ${linked_rank}); a layer links only lower ones")
      endif()
    endforeach()
  endforeach()
endfunction()
