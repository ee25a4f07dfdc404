# Precompiled Qt headers: most of a clean build is the compiler reading the
# same Qt headers again for every file. The libraries and tests that use the
# same Qt modules share one precompiled header of those modules' headers,
# since they are built with the same flags. ccache cannot cache a
# file built with a precompiled header without extra settings, so a build
# through ccache keeps doing without.
set(_dravo_pch_default ON)
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(_dravo_pch_default OFF)
endif()
option(DRAVO_PCH "Precompile the Qt headers" ${_dravo_pch_default})

set(DRAVO_PCH_CORE
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QHash> <QList> <QObject>
  <QString> <QStringList> <QTextStream> <functional> <memory>)
set(DRAVO_PCH_GUI ${DRAVO_PCH_CORE} <QFont> <QImage> <QPainter>)
set(DRAVO_PCH_WIDGETS ${DRAVO_PCH_GUI}
  <QComboBox> <QDialog> <QLabel> <QLayout> <QLineEdit> <QPushButton> <QWidget>)

set(DRAVO_PCH_TEST_CORE ${DRAVO_PCH_CORE} <QTest>)
set(DRAVO_PCH_TEST_GUI ${DRAVO_PCH_GUI} <QTest>)
set(DRAVO_PCH_TEST_WIDGETS ${DRAVO_PCH_WIDGETS} <QTest>)

# The Qt modules whose definitions (QT_GUI_LIB, QT_WIDGETS_LIB) the headers
# of a kind look at: a shared header is made with them.
set(DRAVO_PCH_QT_CORE Qt6::Core)
set(DRAVO_PCH_QT_GUI Qt6::Gui)
set(DRAVO_PCH_QT_WIDGETS Qt6::Widgets)
set(DRAVO_PCH_QT_TEST_CORE Qt6::Core Qt6::Test)
set(DRAVO_PCH_QT_TEST_GUI Qt6::Gui Qt6::Test)
set(DRAVO_PCH_QT_TEST_WIDGETS Qt6::Widgets Qt6::Test)

# dravo_precompile(TARGET core|gui|widgets|test_core|test_gui|test_widgets)
# Every target of one kind reuses one precompiled header, made by a small
# target of its own (dravo_pch_<kind>) so that a user waits for that header
# only, not for a whole library. The fuzz build gives some libraries coverage
# flags the others lack, and clang refuses a header made with other flags:
# there each target makes its own.
function(dravo_precompile target kind)
  if(NOT DRAVO_PCH)
    return()
  endif()
  string(TOUPPER ${kind} _kind)
  if(DRAVO_FUZZ)
    target_precompile_headers(${target} PRIVATE ${DRAVO_PCH_${_kind}})
    return()
  endif()
  set(_host dravo_pch_${kind})
  if(NOT TARGET ${_host})
    set(_src ${CMAKE_BINARY_DIR}/pch/${kind}.cpp)
    file(CONFIGURE OUTPUT ${_src} CONTENT "// Makes the precompiled header of its kind.\n")
    add_library(${_host} OBJECT ${_src})
    set_target_properties(${_host} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(${_host} PRIVATE ${DRAVO_PCH_QT_${_kind}})
    target_precompile_headers(${_host} PRIVATE ${DRAVO_PCH_${_kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_host})
endfunction()
