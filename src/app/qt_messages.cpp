#include "qt_messages.h"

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
    case Messages::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Message boxes carry the application title, as the pager tools always have.
QString title() { return QGuiApplication::applicationDisplayName(); }
} // namespace

void QtMessages::info(const QString& text, Icon icon)
{
    QMessageBox box(to_qt(icon), title(), text, QMessageBox::Ok, parent_);
    box.exec();
}

bool QtMessages::ask_yes_no(const QString& text, Icon icon)
{
    QMessageBox box(to_qt(icon), title(), text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtMessages::ask_password(const QString& prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, title(), prompt, QLineEdit::Password, {}, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace meridia
