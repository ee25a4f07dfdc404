# The English catalogs: translations/<layer>_en.ts in the repository (kept up
# to date by scripts/translations.sh), compiled by lrelease and embedded into
# the layer's target under :/i18n, where Language::Install finds them.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

function(dravo_translations target layer)
  set(_ts ${CMAKE_SOURCE_DIR}/translations/${layer}_en.ts)
  if(NOT EXISTS ${_ts})
    message(FATAL_ERROR "${_ts} is missing: run scripts/translations.sh")
  endif()
  qt_add_lrelease(${target} TS_FILES ${_ts} QM_FILES_OUTPUT_VARIABLE _qm NO_GLOBAL_TARGET)
  qt_add_resources(${target} ${layer}_i18n PREFIX /i18n BASE ${CMAKE_CURRENT_BINARY_DIR}
                   FILES ${_qm})
endfunction()
