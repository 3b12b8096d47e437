# Whether the program's own zipOpenNewFileInZip4_64 (platform/workbook/ZipLevel.cpp) reaches the spreadsheet
# library found: it does where the library calls a shared minizip through the dynamic linker, as Debian's
# libxlsxwriter does. It does not where the library carries its own minizip bound inside it (-Bsymbolic, hidden
# visibility, LTO), where minizip is linked statically, or in a static executable, where the forwarding to
# minizip finds nothing. A probe built and linked as the programs are saves a workbook at level 1 and reads the
# level back from the file; only when it finds it is the override compiled in. Otherwise the saves keep the
# library's default level, which costs time but never a save.
#
#   velmoric_check_zip_level(RESULT_VARIABLE LINK_LIBRARIES...)
function(velmoric_check_zip_level result)
  if(DEFINED CACHE{VELMORIC_ZIP_LEVEL_REACHES_LIBRARY})
    set(${result} ${VELMORIC_ZIP_LEVEL_REACHES_LIBRARY} PARENT_SCOPE)
    return()
  endif()
  try_run(probe_ran probe_built ${CMAKE_BINARY_DIR}/zip-level-probe ${PROJECT_SOURCE_DIR}/cmake/ZipLevelProbe.cpp
          CMAKE_FLAGS -DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}/platform
          COMPILE_DEFINITIONS -DVELMORIC_ZIP_LEVEL_OVERRIDE
          LINK_LIBRARIES ${ARGN}
          CXX_STANDARD 20
          COMPILE_OUTPUT_VARIABLE probe_compiled
          RUN_OUTPUT_VARIABLE probe_said)
  if(probe_built AND probe_ran EQUAL 0)
    set(reaches ON)
    message(STATUS "Workbook compression level: set by the program (the spreadsheet library's minizip calls reach it)")
  else()
    set(reaches OFF)
    string(STRIP "${probe_said}" probe_said)
    message(STATUS "Workbook compression level: the spreadsheet library's default (the probe: "
                   "${probe_said}${probe_built})")
  endif()
  set(VELMORIC_ZIP_LEVEL_REACHES_LIBRARY ${reaches} CACHE BOOL
      "The program's compression level reaches the spreadsheet library (found by a probe)")
  set(${result} ${reaches} PARENT_SCOPE)
endfunction()
