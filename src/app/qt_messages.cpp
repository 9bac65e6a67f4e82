/*
 * Puts the Messages interface on Qt dialogs. Each call opens a modal box over the window given at
 * construction or by set_parent, titled with the application title, and returns what the user
 * chose. ask_password returns nullopt when the user cancels, and its caption falls back to that
 * title when it is given none.
 */
#include "qt_messages.h"
#include "app_state.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace meridia {

namespace {
QMessageBox::Icon to_qt(Messages::Icon icon)
{
    switch (icon) {
    case Messages::Icon::Information: return QMessageBox::Information;
    case Messages::Icon::Warning: return QMessageBox::Warning;
    case Messages::Icon::Critical: return QMessageBox::Critical;
    // None falls through to NoIcon, the box without a symbol.
    case Messages::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Message boxes carry the application title (" V9.1 "). It is not made the
// display name: Qt would append that to every window caption.
QString title() { return app_title(); }
} // namespace

void QtMessages::info(const QString& text, Icon icon)
{
    QMessageBox box(to_qt(icon), title(), text, QMessageBox::Ok, parent_);
    box.exec();
}

bool QtMessages::ask_yes_no(const QString& text, Icon icon)
{
    QMessageBox box(to_qt(icon), title(), text, QMessageBox::Yes | QMessageBox::No, parent_);
    // Yes is the default button, so pressing Enter answers yes.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtMessages::ask_password(const QString& prompt, const QString& caption)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, caption.isEmpty() ? title() : caption, prompt,
                                               QLineEdit::Password, {}, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace meridia
