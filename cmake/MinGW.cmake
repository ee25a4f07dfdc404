# Cross build for 64-bit Windows with Debian's MinGW-w64, against the prefix
# that scripts/windows.sh builds (Qt, libpq, qrencode, gensio).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW.cmake -DDRAVO_WIN_PREFIX=<prefix> ...
# or the prefix's own bin/qt-cmake, which loads the copy of this file kept in
# the prefix (lib/cmake/dravo/) and so needs no prefix given.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The -posix compilers: Qt 6 needs std::thread and friends, which the win32
# thread model lacks.
set(DRAVO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DRAVO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DRAVO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DRAVO_MINGW_TRIPLE}-windres)

if(NOT DRAVO_WIN_PREFIX AND DEFINED ENV{DRAVO_WIN_PREFIX})
  set(DRAVO_WIN_PREFIX "$ENV{DRAVO_WIN_PREFIX}")
endif()
if(NOT DRAVO_WIN_PREFIX)
  get_filename_component(_dravo_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
  if(EXISTS "${_dravo_prefix}/bin/qt-cmake")
    set(DRAVO_WIN_PREFIX "${_dravo_prefix}")
  endif()
endif()
# try_compile projects read this file again without the cache: hand them the
# prefix both ways.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DRAVO_WIN_PREFIX)
if(DRAVO_WIN_PREFIX)
  set(ENV{DRAVO_WIN_PREFIX} "${DRAVO_WIN_PREFIX}")
endif()

# Libraries, headers and packages only from the MinGW tree and the prefix;
# programs (moc, pkg-config, wine) only from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${DRAVO_MINGW_TRIPLE} ${DRAVO_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(DRAVO_WIN_PREFIX)
  list(APPEND CMAKE_PREFIX_PATH "${DRAVO_WIN_PREFIX}")
  # pkg-config would otherwise hand out the host's .pc files (libudev, the
  # host gensio), whose libraries cannot link into a Windows program.
  set(ENV{PKG_CONFIG_LIBDIR} "${DRAVO_WIN_PREFIX}/lib/pkgconfig:${DRAVO_WIN_PREFIX}/share/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# Qt's host tools (moc, rcc, uic) are Debian's own of the same version.
if(NOT QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "Prefix of the host Qt")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "CMake folder of the host Qt")
endif()
