# Precompiled Qt headers: most of a clean build is the compiler reading the
# same Qt headers again for every file. Each library precompiles the headers
# of the Qt modules it uses; the tests of one layer share one precompiled
# header, since they are built with the same flags. ccache cannot cache a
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

# dravo_precompile(TARGET core|gui|widgets|test_core|test_gui|test_widgets)
function(dravo_precompile target kind)
  if(NOT DRAVO_PCH)
    return()
  endif()
  string(TOUPPER ${kind} _kind)
  target_precompile_headers(${target} PRIVATE ${DRAVO_PCH_${_kind}})
endfunction()

# dravo_precompile_like(TARGET FROM): TARGET uses FROM's precompiled header;
# both must be built with the same flags.
function(dravo_precompile_like target from)
  if(DRAVO_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
