// The edit history behind "Undo" and "Redo", the names its steps go by,
// the menu keys in text boxes, and "Back Up Pager Before Write".
#include "main_window.h"

#include "editors/controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>

namespace meridia {

namespace {

// "Vibrate && Alert" shows as "Vibrate & Alert"; a lone "&" marks a key.
QString shown_text(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// Labels end in the pointers of the pager's own menu ("NO PAGES ------->")
// or a colon; the name of a step is the words before them.
QString label_words(QString text)
{
    while (!text.isEmpty() && QStringLiteral(" ->:").contains(text.back()))
        text.chop(1);
    return shown_text(text);
}

// The label that names a control whose own text does not, by the names
// the window gives them.
QString label_name(const QString& control)
{
    static const struct {
        const char* prefix;
        const char* label;
    } rows[] = {
        {"txtAddr_", "Label1_"},     {"txtPrompt_", "lblPrompt_"}, {"txtFilter_", "lblFilter_"},
        {"txtUser_", "lblCapMsc_"},  {"cboMusicType_", "lblCapMsc_"},
    };
    for (const auto& r : rows)
        if (control.startsWith(QLatin1String(r.prefix)))
            return QLatin1String(r.label) + control.mid(qsizetype(qstrlen(r.prefix)));
    static const QHash<QString, QString> lone = {
        {QStringLiteral("txtFreq"), QStringLiteral("lblFreqCaption")},
        {QStringLiteral("cboDft"), QStringLiteral("lblRange")},
        {QStringLiteral("cboLng"), QStringLiteral("lblLng")},
        {ctl::cbo(ctl::alert_volume), QStringLiteral("Label6_3")},
    };
    return lone.value(control, QStringLiteral("lbl_") + control);
}

} // namespace

// ---- steps -----------------------------------------------------------------

EditStep::EditStep(MainWindow& window, const QString& name) : window_(window) { window_.begin_edit(name); }

EditStep::EditStep(MainWindow& window, const QWidget* control, bool goes_on) : window_(window)
{
    window_.begin_edit(window.caption_of(control), goes_on ? control : nullptr);
}

EditStep::~EditStep() { window_.end_edit(); }

void MainWindow::begin_edit(const QString& name, const QObject* goes_on)
{
    if (edit_depth_++ == 0) {
        edit_name_ = name;
        edit_source_ = goes_on;
        edit_before_ = state_.table;
        edit_file_before_ = state_.table_file;
    }
}

void MainWindow::end_edit()
{
    if (--edit_depth_ > 0)
        return;
    const bool file_changed = state_.table_file != edit_file_before_;
    if (state_.table == edit_before_ && !file_changed)
        return;
    if (edit_source_ && edit_source_ == going_on_ && history_.undo_name() == edit_name_)
        history_.continue_last();
    else
        history_.record(edit_name_, edit_before_, file_changed ? edit_file_before_ : QString());
    going_on_ = edit_source_;
    update_edit_actions();
}

QString MainWindow::caption_of(const QWidget* control) const
{
    if (!control)
        return {};
    if (const QVariant own = control->property("caption"); own.isValid())
        return own.toString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        const QString text = shown_text(button->text());
        return text.isEmpty() ? button->toolTip() : text;
    }
    const QString name = control->objectName();
    if (const auto* label = this->control<QLabel>(label_name(name)))
        return label_words(label->text());
    // A source prompt has its enable beside it instead of a label.
    if (name.startsWith(QLatin1String("txtPrompt_")))
        if (const auto* enable = this->control<QAbstractButton>(QStringLiteral("chkSource_") + name.mid(10)))
            return shown_text(enable->text()) + QStringLiteral(" Source Prompt");
    return name;
}

// ---- undo and redo ---------------------------------------------------------

void MainWindow::undo()
{
    if (state_.transfer_running)
        return;
    if (const auto step = history_.undo(state_.table, state_.table_file))
        restore(*step);
}

void MainWindow::redo()
{
    if (state_.transfer_running)
        return;
    if (const auto step = history_.redo(state_.table, state_.table_file))
        restore(*step);
}

void MainWindow::restore(const UndoHistory::Step& step)
{
    // The editors' own handlers run while they reload: they take no step.
    ++edit_depth_;
    state_.table = step.table;
    if (!step.file.isEmpty()) {
        state_.table_file = step.file;
        update_caption(step.file);
    }
    reload_new_table();
    --edit_depth_;
    going_on_ = nullptr;
    update_edit_actions();
}

void MainWindow::set_transfer_running(bool running)
{
    state_.transfer_running = running;
    update_edit_actions();
}

void MainWindow::update_edit_actions()
{
    if (!undo_action_)
        return;
    // The name goes into a menu text, where "&" would mark a key.
    auto item = [](const char* verb, const QString& name) {
        QString text = QString::fromLatin1(verb);
        if (!name.isEmpty())
            text += QLatin1Char(' ') + QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
        return text;
    };
    undo_action_->setText(item("Undo", history_.undo_name()));
    redo_action_->setText(item("Redo", history_.redo_name()));
    undo_action_->setEnabled(history_.can_undo() && !state_.transfer_running);
    redo_action_->setEnabled(history_.can_redo() && !state_.transfer_running);
}

void MainWindow::build_edit_menu()
{
    QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    undo_action_ = edit->addAction(QStringLiteral("Undo"));
    undo_action_->setObjectName(QStringLiteral("mnuUndo"));
    undo_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_action_ = edit->addAction(QStringLiteral("Redo"));
    redo_action_->setObjectName(QStringLiteral("mnuRedo"));
    redo_action_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(undo_action_, &QAction::triggered, this, [this] {
        if (leave_field_for_command())
            undo();
    });
    connect(redo_action_, &QAction::triggered, this, [this] {
        if (leave_field_for_command())
            redo();
    });
    update_edit_actions();
}

// ---- backup before a write -------------------------------------------------

void MainWindow::add_backup_item(QMenu* pager)
{
    pager->addSeparator();
    QAction* backup = pager->addAction(QStringLiteral("Back Up Pager Before Write"));
    backup->setObjectName(QStringLiteral("mnuBackup"));
    backup->setCheckable(true);
    backup->setChecked(false);
    connect(backup, &QAction::toggled, this, [this](bool on) { state_.backup_before_write = on; });
}

QString MainWindow::backup_folder() const
{
    if (!options_.backup_dir.isEmpty())
        return options_.backup_dir;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("backups"));
}

// The file's name first: where the line runs out, it is the folder's end
// that is cut off, and the whole path is in the tip.
void MainWindow::show_backup(const QString& path)
{
    const QFileInfo file(path);
    lbl_backup_->setText(QStringLiteral("Pager backed up as %1 in %2")
                             .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())));
    lbl_backup_->setToolTip(QDir::toNativeSeparators(path));
}

} // namespace meridia
