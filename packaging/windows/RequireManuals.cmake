# cmake -DFILES="a.pdf;b.pdf" -P RequireManuals.cmake: stops the installer's build with a
# message naming what to build when the Linux build's manuals are not there.
foreach(file IN LISTS FILES)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing: the installer carries the manuals the Linux build typesets "
                        "(scripts/build build/release -DCMAKE_BUILD_TYPE=Release -- velmora_manuals, "
                        "or -DVELMORA_MANUALS_DIR=<folder> for build/windows)")
  endif()
endforeach()
