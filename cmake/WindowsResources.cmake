# dravo_windows_resources(TARGET DESCRIPTION): the program's icon and version
# as Windows resources (res/program.rc.in), for a Windows build.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/RenderedPictures.cmake)

function(dravo_windows_resources target description)
  set(DRAVO_RC_NAME ${target})
  set(DRAVO_RC_DESCRIPTION ${description})
  string(REPLACE "." "," DRAVO_RC_VERSION "${PROJECT_VERSION}")
  set(_rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/res/program.rc.in ${_rc} @ONLY)
  target_sources(${target} PRIVATE ${_rc})
  set_source_files_properties(${_rc} PROPERTIES OBJECT_DEPENDS ${DRAVO_ICON_FILE})
  add_dependencies(${target} dravo_icon)
endfunction()
