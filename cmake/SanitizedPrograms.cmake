# In the build under AddressSanitizer, every program of the project (the console, the
# simulator, the tests and the helpers they start) waits at its end for its threads to be
# gone before the leak check (tests/support/ThreadsEndBeforeLeakCheck.cpp says why).
function(velmora_wait_for_threads_at_exit directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/ThreadsEndBeforeLeakCheck.cpp)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    velmora_wait_for_threads_at_exit(${subdirectory})
  endforeach()
endfunction()
