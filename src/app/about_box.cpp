/*
 * Builds the About dialog: an icon, a title that names the USB link, a fixed version line, a
 * description with the build's version, a contact line and an OK button. Every child sits at a
 * fixed pixel position, so the layout depends on the dialog's fixed size.
 */
#include "about_box.h"
#include "app_state.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace meridia {

AboutBox::AboutBox(const QString& link_mode, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About "));
    // Children use absolute geometry, so the dialog must keep this size or they misplace.
    setFixedSize(420, 220);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("picIcon"));
    // The program's own icon where it is installed (and Qt can draw SVG),
    // else the style's.
    const QIcon own = QApplication::windowIcon();
    icon->setPixmap((own.isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : own).pixmap(48, 48));
    icon->setGeometry(16, 16, 48, 48);

    // An exact match. "LPT", or even "usb", gets the plain title.
    const bool usb = link_mode == QLatin1String("USB");
    auto* title = new QLabel(app_title() + (usb ? QStringLiteral("(USB) Pager Programmer") : QStringLiteral(" Pager Programmer")), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont f = title->font();
    f.setBold(true);
    // For example, a 9 pt font becomes 11.7 pt.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    title->setGeometry(80, 16, 320, 28);

    auto* version = new QLabel(QStringLiteral("Version 6.00(2008.9.23)"), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setGeometry(80, 48, 320, 22);

    // MERIDIA_VERSION must be defined at build time as a string literal for QStringLiteral to
    // accept it.
    auto* description = new QLabel(
        QStringLiteral("Meridia Pro %1. Prepares, reads, writes and verifies the configuration table of "
                       "KIMBE pagers through the programmer board.")
            .arg(QStringLiteral(MERIDIA_VERSION)),
        this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);
    description->setGeometry(80, 78, 320, 48);

    auto* contact = new QLabel(QStringLiteral("Meridia Pro support: ask your pager dealer."), this);
    contact->setObjectName(QStringLiteral("lblContact"));
    contact->setGeometry(80, 132, 320, 22);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(310, 176, 90, 28);
    // Enter presses OK, which closes the dialog as accepted.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace meridia
