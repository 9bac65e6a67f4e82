// Table files ("Open", "Save", "Save As...") and the factory table the
// window starts with.
#include "codes_page.h"
#include "main_window.h"

#include "editors/alerts.h"
#include "table/factory.h"
#include "table/table_file.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace meridia {

void MainWindow::load_factory_table()
{
    state_.table = build_factory_table();
    setWindowTitle(start_caption(state_.link_mode));
    lbl_msg_->setVisible(state_.link_mode == QLatin1String("USB"));

    for (int i = 0; i < 3; ++i) {
        auto* list = control<QComboBox>(QStringLiteral("cboBatLev_%1").arg(i));
        if (!list)
            continue;
        QSignalBlocker block(list);
        list->clear();
        for (const auto& level : battery_levels)
            list->addItem(QString::fromLatin1(level.text.data(), level.text.size()), level.value);
    }

    // The controls this family has no setting for, with their captions;
    // nor does it show a charge prompt.
    for (const BoundControl& decl : bound_controls()) {
        if (!decl.hidden_in_family)
            continue;
        const QString name = QString::fromStdString(decl.object_name());
        for (const QString& shown : {name, bound_caption_name(decl)})
            if (QWidget* w = control(shown))
                w->setVisible(false);
    }
    for (const char* name : {"lblPrompt_68", "txtPrompt_68"})
        if (QWidget* w = control(QString::fromLatin1(name)))
            w->setVisible(false);

    // Selecting the first band applies its preset, as a user's pick would.
    codes_->select_first_band();
}

// ---- table files -----------------------------------------------------------

void MainWindow::open_table()
{
    QString path;
    if (state_.use_current_file) {
        path = state_.table_file;
    } else {
        path = dialogs_.open_path(state_.app_path);
        if (path.isEmpty())
            return;
        if (!QFileInfo::exists(path)) {
            messages_.info(QStringLiteral("This file is not exit!"));
            return;
        }
    }
    load_file(path);
}

void MainWindow::load_file(const QString& path)
{
    const TableFileLoad loaded = load_table_file(path);
    if (loaded.status != TableFileLoad::Status::Ok) {
        if (!loaded.message.isEmpty())
            messages_.info(loaded.message);
        return;
    }
    // Only an accepted file becomes the current one, so "Save" can never
    // overwrite a file that was refused.
    EditStep step(*this, QStringLiteral("Open"));
    state_.table_file = path;
    state_.table = *loaded.table;
    reload_new_table();
    update_caption(path);
}

void MainWindow::save_table_as()
{
    QString path;
    if (state_.use_current_file) {
        path = state_.table_file;
    } else {
        path = dialogs_.save_path(state_.app_path);
        if (path.isEmpty())
            return;
        if (QFileInfo::exists(path) &&
            !messages_.ask_yes_no(QStringLiteral("This file is arealy exist ! \nAre you sure overwrite this file?"),
                                  Messages::Icon::None))
            return;
    }
    const QString error = save_table_file(path, state_.table);
    if (!error.isEmpty()) {
        messages_.error(QStringLiteral("The table could not be saved to [%1]: %2").arg(path, error));
        return;
    }
    state_.table_file = path;
    update_caption(path);
}

void MainWindow::save_table()
{
    state_.use_current_file = true;
    save_table_as();
    state_.use_current_file = false;
}

void MainWindow::update_caption(const QString& path)
{
    setWindowTitle(caption_with_file(windowTitle(), QDir::toNativeSeparators(path)));
}

} // namespace meridia
