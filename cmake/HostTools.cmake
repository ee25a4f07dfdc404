# The build machine's own tools for a cross build (cmake/host/): built with
# its compiler and Qt before anything that needs them. Gives their paths:
#   DRAVO_RENDER_PICTURES, DRAVO_MAKE_DEMO_TEMPLATES
# and the target dravo_host_tools to depend on.
include(ExternalProject)

set(_host_dir ${CMAKE_BINARY_DIR}/host-tools)
set(DRAVO_RENDER_PICTURES ${_host_dir}/render-pictures)
set(DRAVO_MAKE_DEMO_TEMPLATES ${_host_dir}/make-demo-templates)
if(TARGET dravo_host_tools)
  return()
endif()
# Nothing of the cross build may reach the host's: its own compilers, its own
# Qt, pkg-config as the host has it.
ExternalProject_Add(dravo_host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/host
  BINARY_DIR ${_host_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE= -DCMAKE_CXX_COMPILER=c++
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${DRAVO_RENDER_PICTURES} ${DRAVO_MAKE_DEMO_TEMPLATES}
  USES_TERMINAL_BUILD ON)
