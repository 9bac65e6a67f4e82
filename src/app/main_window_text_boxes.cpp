// Text boxes validated when they lose the focus, their typing and the
// menu keys pressed in them.
#include "main_window.h"
#include "tab_background.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace meridia {

void MainWindow::watch_text_box(QLineEdit* box, TextBox handlers)
{
    text_boxes_.insert(static_cast<QObject*>(box), std::move(handlers));
}

void MainWindow::return_focus(QWidget* w)
{
    refocused_ = true;
    // After the message box has closed and the focus has settled. The box
    // is not entered anew: what was typed in it can still be taken back.
    QTimer::singleShot(0, w, [this, w] {
        returning_focus_ = true;
        w->setFocus(Qt::OtherFocusReason);
        returning_focus_ = false;
    });
}

void MainWindow::leave_to_background() { picTabBack_->setFocus(Qt::OtherFocusReason); }

// The text boxes' own events, and the menu keys pressed in any of them.
// True when the event is spent.
bool MainWindow::text_box_event(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->window() == this)
            if (menu_key_in_text_box(edit, static_cast<QKeyEvent*>(event)))
                return true;

    const auto it = text_boxes_.constFind(watched);
    if (it == text_boxes_.constEnd())
        return false;
    const TextBox& box = it.value();
    switch (event->type()) {
    case QEvent::FocusIn: {
        // Focus coming back from a message box is not entering the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (!returning_focus_)
                text_box_entered(static_cast<QLineEdit*>(watched));
            if (box.got_focus)
                QTimer::singleShot(0, this, box.got_focus); // after the click has placed the cursor
        }
        break;
    }
    case QEvent::FocusOut: {
        // Another window taking the focus (a message box) is not leaving the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (box.lost_focus && !validating_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            validating_ = true;
            going_on_ = nullptr;
            {
                EditStep step(*this, static_cast<QWidget*>(watched));
                box.lost_focus();
            }
            validating_ = false;
        }
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (box.key_press)
            box.key_press(key);
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            leave_to_background();
            return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        if (box.key_up) {
            // A box that stores as it is typed in: one step for its typing.
            EditStep step(*this, static_cast<QWidget*>(watched), true);
            box.key_up();
        }
        break;
    default:
        break;
    }
    return false;
}

bool MainWindow::leave_field_for_command()
{
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!box || box->window() != this)
        return true;
    // Leaving checks the entry again; a refusal says so once more and
    // puts the focus back.
    state_.field_error = false;
    refocused_ = false;
    leave_to_background();
    const bool refused = state_.field_error || refocused_;
    state_.field_error = false;
    return !refused;
}

// A text box takes Ctrl+A, Ctrl+E, Ctrl+Z and Ctrl+Y as its own editing
// keys. In this window the menu's keys come first, except that typing not
// yet stored is the box's own to take back and redo.
bool MainWindow::menu_key_in_text_box(QLineEdit* box, QKeyEvent* key)
{
    const QKeySequence pressed(key->keyCombination());
    QAction* action = nullptr;
    for (QAction* a : menu_keys_)
        if (a->shortcuts().contains(pressed))
            action = a;
    if (!action)
        return false;
    const bool typing = (action == undo_action_ && box->isUndoAvailable()) ||
                        (action == redo_action_ && box->isRedoAvailable());
    if (key->type() == QEvent::ShortcutOverride) {
        // Accepted, the key comes to the box; left alone, the menu's
        // shortcut runs the command, which leaves the box first.
        if (typing)
            key->accept();
        return true;
    }
    if (typing)
        action == undo_action_ ? box->undo() : box->redo();
    return true;
}

// The box's own undo reaches back only over this visit's typing: what was
// typed before has been stored, and the table steps take it back.
void MainWindow::text_box_entered(QLineEdit* box)
{
    if (box->isUndoAvailable() || box->isRedoAvailable()) {
        const bool modified = box->isModified();
        box->setText(box->text());
        box->setModified(modified);
    }
    going_on_ = nullptr;
}

} // namespace meridia
