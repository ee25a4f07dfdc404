# Manual pages, shell completion, the package's documents and the Debian
# package (cpack -G DEB, or scripts/package.sh).

set(DRAVO_PACKAGE_NAME dravo-configurator)
set(DRAVO_PACKAGE_MAINTAINER "Dravo configurator developers <dravo-configurator@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${DRAVO_PACKAGE_NAME})
set(_pkg_dir ${CMAKE_SOURCE_DIR}/packaging)
set(_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_out})

# Debian wants compressed manual pages and changelog, with no time stamp in them.
find_program(GZIP_EXECUTABLE gzip REQUIRED)

# Manual pages from each program's --help and --version, with the sections
# that --help cannot say in packaging/<program>.h2m. In English whatever the
# build machine's locale, and read as UTF-8: help2man's own default, the C
# locale, would turn every non-ASCII character (the window's Russian button
# names in the .h2m) into "?".
find_program(HELP2MAN_EXECUTABLE help2man)
if(HELP2MAN_EXECUTABLE)
  set(_man_pages)
  foreach(_prog dravo-cli dravo-configurator dravo-sim)
    if(NOT TARGET ${_prog})
      continue()
    endif()
    set(_page ${_out}/${_prog}.1.gz)
    add_custom_command(OUTPUT ${_page}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
              ${HELP2MAN_EXECUTABLE} --no-info --section=1 --locale=C.UTF-8
              "--help-option=--lang en --help" "--version-option=--lang en --version"
              --include=${_pkg_dir}/${_prog}.h2m
              --output=${_out}/${_prog}.1 $<TARGET_FILE:${_prog}>
      COMMAND ${GZIP_EXECUTABLE} -9nf ${_out}/${_prog}.1
      DEPENDS ${_prog} ${_pkg_dir}/${_prog}.h2m
      COMMENT "Manual page of ${_prog}"
      VERBATIM)
    list(APPEND _man_pages ${_page})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${_man_pages})
  install(FILES ${_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no manual pages (scripts/setup.sh installs it)")
endif()

add_custom_command(OUTPUT ${_out}/changelog.gz
  COMMAND ${GZIP_EXECUTABLE} -9nc ${_pkg_dir}/changelog > ${_out}/changelog.gz
  DEPENDS ${_pkg_dir}/changelog
  VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${_out}/changelog.gz)
install(FILES ${_out}/changelog.gz ${_pkg_dir}/copyright DESTINATION ${_doc_dir})

install(FILES ${_pkg_dir}/dravo-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME dravo-cli)
# Where a manufacturer's template images go for an installed program.
install(FILES ${_pkg_dir}/ImgEEPROM.README
        DESTINATION ${CMAKE_INSTALL_DATADIR}/${DRAVO_PACKAGE_NAME}/ImgEEPROM RENAME README)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${DRAVO_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Dravo configurator developers")
set(CPACK_PACKAGE_CONTACT ${DRAVO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator for the Dravo normalizing converter")
# The body only: CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Finds a Dravo normalizing converter on a serial port, reads its parameter
image, lets a technician change the sensor type, the conversion limits, the
DAC output, the filters and the DAC calibration, and writes the image back,
reading it back to prove the write.

The package holds the configurator's window (dravo-configurator), a command
line for scripted provisioning (dravo-cli) and a converter simulated on a
pseudo-terminal for trying it without hardware (dravo-sim).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${DRAVO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its PostgreSQL driver as a plugin, which shlibdeps cannot see: a
# plant's database store needs it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The folders CPack makes itself (usr/ ...), as the installed ones: 0755.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageModes.cmake)
include(CPack)
