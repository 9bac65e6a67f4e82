/*
 * Declares the About dialog, whose title depends on the link mode.
 */
#pragma once
#include <QDialog>

namespace meridia {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(const QString& link_mode, QWidget* parent = nullptr);
};

} // namespace meridia
