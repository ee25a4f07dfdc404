# dravo_rendered_pictures(TARGET): the program's pictures as PNGs drawn at
# build time from res/*.svg by the build machine's QtSvg (cmake/HostTools),
# embedded into TARGET under :/dravo/png/NAME-WxH.png, for a Qt without
# QtSvg; wizard/PngPictures.cpp picks and scales them. Each picture comes at
# the sizes the window asks for at 100 % and one large one to scale from.
# Also makes dravo-configurator.ico for the programs' own icon; its path in
# DRAVO_ICON_FILE.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/HostTools.cmake)

set(DRAVO_PICTURES
  "dravo-configurator|16x16 24x24 32x32 48x48 64x64 128x128 256x256|"
  # The subtitle is drawn at run time, in the program's language.
  "banner|124x317 496x1268|конфигуратор"
  "link-on|32x28 64x56 128x112|"
  "link-off|32x28 64x56 128x112|")
set(DRAVO_ICON_SIZES 16 24 32 48 64 256)
set(DRAVO_ICON_FILE ${CMAKE_BINARY_DIR}/pictures/dravo-configurator.ico)

function(dravo_rendered_pictures target)
  set(_dir ${CMAKE_BINARY_DIR}/pictures)
  file(MAKE_DIRECTORY ${_dir})
  set(_all)
  foreach(_entry ${DRAVO_PICTURES})
    string(REPLACE "|" ";" _parts "${_entry}")
    list(GET _parts 0 _name)
    list(GET _parts 1 _sizes)
    list(LENGTH _parts _n)
    set(_text "")
    if(_n GREATER 2)
      list(GET _parts 2 _text)
    endif()
    separate_arguments(_sizes)
    set(_outputs)
    foreach(_s ${_sizes})
      list(APPEND _outputs ${_dir}/${_name}-${_s}.png)
    endforeach()
    set(_without)
    if(NOT _text STREQUAL "")
      set(_without --without-text ${_text})
    endif()
    add_custom_command(OUTPUT ${_outputs}
      COMMAND ${DRAVO_RENDER_PICTURES} ${CMAKE_SOURCE_DIR}/res/${_name}.svg ${_dir} ${_name}
              ${_sizes} ${_without}
      DEPENDS dravo_host_tools ${CMAKE_SOURCE_DIR}/res/${_name}.svg
      COMMENT "Drawing ${_name}.svg"
      VERBATIM)
    list(APPEND _all ${_outputs})
  endforeach()
  set(_icons)
  foreach(_s ${DRAVO_ICON_SIZES})
    list(APPEND _icons ${_dir}/dravo-configurator-${_s}x${_s}.png)
  endforeach()
  add_custom_command(OUTPUT ${DRAVO_ICON_FILE}
    COMMAND ${DRAVO_RENDER_PICTURES} --ico ${DRAVO_ICON_FILE} ${_icons}
    DEPENDS dravo_host_tools ${_icons}
    COMMENT "Packing the program's icon"
    VERBATIM)
  add_custom_target(dravo_icon DEPENDS ${DRAVO_ICON_FILE})
  qt_add_resources(${target} dravo_pictures PREFIX /dravo/png BASE ${_dir} FILES ${_all})
endfunction()
