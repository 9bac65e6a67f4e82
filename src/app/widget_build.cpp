/*
 * Creates a group box, label or line edit with its object name, parent and design geometry; the
 * parent owns each widget.
 */
#include "widget_build.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace meridia {

QGroupBox* make_group(const QString& title, const QString& name, QWidget* parent, QRect geometry)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    // The group box paints its own background rather than showing what lies behind it.
    box->setAutoFillBackground(true);
    return box;
}

QLabel* make_label(const QString& text, const QString& name, QWidget* parent, QRect geometry)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

QLineEdit* make_text_box(const QString& name, QWidget* parent, QRect geometry, int max_length)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(geometry);
    e->setMaxLength(max_length);
    return e;
}

} // namespace meridia
