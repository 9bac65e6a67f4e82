#pragma once
#include <QRect>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace meridia {

// Small builders for controls placed at fixed design positions; the window
// scales every position when it is resized.
inline constexpr int check_height = 22;
inline constexpr int list_height = 24;
inline constexpr int row_gap = 4;

QGroupBox* make_group(const QString& title, const QString& name, QWidget* parent, QRect geometry);
QLabel* make_label(const QString& text, const QString& name, QWidget* parent, QRect geometry);
QLineEdit* make_text_box(const QString& name, QWidget* parent, QRect geometry, int max_length);

} // namespace meridia
