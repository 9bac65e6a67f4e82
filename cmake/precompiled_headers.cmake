# Qt's headers are most of what each of our files costs to compile (a test
# file spends two thirds of its time in them). They are precompiled once per
# group, in a target of their own, and every target of the group reuses that
# one header: meridia_precompile(TARGET GROUP) with GROUP
#   core     Qt Core and the standard library (every library below the window)
#   widgets  core and Qt Widgets (the window, its controls and their tools)
#   test     widgets and Qt Test, for the Qt Test programs of tests/
# A reused header must be built with the compiler options of its users, and
# the macros its headers look at must be defined alike: Qt Test's headers
# look at QT_WIDGETS_LIB, QT_NETWORK_LIB..., so every test links one set of
# Qt modules (where they differ, g++ says so with -Winvalid-pch and parses
# the headers; clang stops).
#
# The precompiled header is seen by every file of a target, so a file that
# forgets one of these includes still compiles here; -DMERIDIA_PCH=OFF
# builds without it.
option(MERIDIA_PCH "Precompile the Qt and standard headers" ON)

set(meridia_pch_core_headers
  <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <set>
  <string> <string_view> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray>
  <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QObject>
  <QRegularExpression> <QSet> <QString> <QStringList> <QTimer>)
set(meridia_pch_widgets_headers ${meridia_pch_core_headers}
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QKeyEvent>
  <QLabel> <QLineEdit> <QMenu> <QMenuBar> <QPainter> <QPushButton>
  <QRadioButton> <QScrollBar> <QStyle> <QWidget>)
set(meridia_pch_test_headers ${meridia_pch_widgets_headers}
  <QCoreApplication> <QProcess> <QSignalSpy> <QTemporaryDir> <QTest>)

# The target that builds GROUP's header, compiled from an empty file; LIBS
# are the Qt modules its members link.
function(meridia_pch_group group)
  if(NOT MERIDIA_PCH)
    return()
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/meridia_pch_${group}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "")
  endif()
  add_library(meridia_pch_${group} OBJECT ${source})
  set_target_properties(meridia_pch_${group} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(meridia_pch_${group} PRIVATE ${ARGN})
  target_precompile_headers(meridia_pch_${group} PRIVATE ${meridia_pch_${group}_headers})
endfunction()

function(meridia_precompile target group)
  if(MERIDIA_PCH AND TARGET ${target})
    target_precompile_headers(${target} REUSE_FROM meridia_pch_${group})
  endif()
endfunction()
