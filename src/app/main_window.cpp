#include "main_window.h"
#include "about_box.h"
#include "codes_page.h"
#include "link_controller.h"
#include "music_page.h"
#include "prompts_page.h"
#include "status_page.h"
#include "tab_background.h"

#include "editors/controls.h"
#include "editors/frequency.h"
#include "editors/generic_binding.h"
#include "table/factory.h"
#include "table/table_file.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>

namespace meridia {

QString app_title() { return QString::fromLatin1(app_version).left(6); }

QString start_caption(const QString& link_mode)
{
    // The same text in both link modes: the product name carries "USB".
    Q_UNUSED(link_mode);
    return QStringLiteral("Meridia Pro ") + QStringLiteral("USB") + QString::fromLatin1(app_version);
}

namespace {
constexpr int design_width = 1100;
constexpr int design_height = 700;

struct TabInfo {
    const char* button;
    const char* caption;
    const char* panel;
};
constexpr TabInfo tab_info[5] = {
    {"EMoptCode", "Freq. && Codes", "picSet"},
    {"EMoptStatus", "Alerts && Status", "picSet2"},
    {"EMoptPrompts", "Prompts Edit", "picSet5"},
    {"EMoptSource", "Source Prompts", "picSet6"},
    {"EMoptMusic", "Music &&Tone", "picSet7"},
};

// Controls that "Write" mode disables: the editors, by their name prefix.
bool is_editor_control(const QString& name)
{
    static const char* prefixes[] = {"opt", "Tex", "txt", "cbo", "chk"};
    for (const char* p : prefixes)
        if (name.startsWith(QLatin1String(p), Qt::CaseSensitive))
            return true;
    return false;
}

QString default_file_dialog_open(QWidget* parent, const QString& dir)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), dir, QStringLiteral("Table files (*.tbl)"));
}

QString default_file_dialog_save(QWidget* parent, const QString& dir)
{
    // The overwrite question is ours, worded as the program always has.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save As"), dir, QStringLiteral("Table files (*.tbl)"),
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}
} // namespace

MainWindow::MainWindow(AppOptions options, Messages& messages, Clock& clock, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)), messages_(messages), clock_(clock),
      model_(std::make_unique<EditModel>(state_.table, messages_))
{
    setObjectName(QStringLiteral("Form1"));
    state_.link_mode = link_mode_text(options_.link);
    setWindowTitle(QStringLiteral("VORTAN Pager Programmer(USB) V7.01"));
    dialogs_.open_path = [this](const QString& dir) { return default_file_dialog_open(this, dir); };
    dialogs_.save_path = [this](const QString& dir) { return default_file_dialog_save(this, dir); };
    build_frame();
    build_menus();
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::build_frame()
{
    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("Form1Client"));
    central_->setFixedSize(design_width, design_height); // released once the design geometry is kept
    setCentralWidget(central_);

    picTabBack_ = new TabBackground(central_);
    picTabBack_->setGeometry(0, 0, design_width, design_height);

    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(tab_info[i].caption), central_);
        b->setObjectName(QString::fromLatin1(tab_info[i].button));
        b->setGeometry(10 + i * 150, 8, 146, 30);
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QPushButton::clicked, this, [this, i] { select_tab(static_cast<Tab>(i)); });
        tab_buttons_[i] = b;

        auto* p = new QWidget(central_);
        p->setObjectName(QString::fromLatin1(tab_info[i].panel));
        p->setGeometry(10, 44, design_width - 20, 610);
        p->setFocusPolicy(Qt::ClickFocus);
        panels_[i] = p;
    }

    modify_opt_ = new QRadioButton(QStringLiteral("Modify"), central_);
    modify_opt_->setObjectName(QStringLiteral("ModifyOpt"));
    modify_opt_->setGeometry(900, 12, 80, 24);
    write_opt_ = new QRadioButton(QStringLiteral("Write"), central_);
    write_opt_->setObjectName(QStringLiteral("WriteOpt"));
    write_opt_->setGeometry(990, 12, 80, 24);
    modify_opt_->setChecked(true);
    connect(modify_opt_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            set_write_mode(false);
    });
    connect(write_opt_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            set_write_mode(true);
    });

    lbl_msg_ = new QLabel(central_);
    lbl_msg_->setObjectName(QStringLiteral("lblMsg"));
    lbl_msg_->setGeometry(10, 664, 330, 26);
    // The board watch rewrites its line every second; the word on the last
    // backup keeps a place of its own beside it.
    lbl_backup_ = new QLabel(central_);
    lbl_backup_->setObjectName(QStringLiteral("lblBackup"));
    lbl_backup_->setGeometry(350, 664, 530, 26);

    codes_ = new CodesPage(*this);
    status_ = new StatusPage(*this);
    prompts_ = new PromptsPage(*this);
    music_ = new MusicPage(*this);
    pages_ = {codes_, status_, prompts_, music_};
}

// The editors' controls, some six hundred of them: built by `start`, so
// that the program can put the window's frame on the screen first.
void MainWindow::build_pages()
{
    // Controls made inside a panel on the screen would stay hidden: the
    // panels are built hidden, and the chosen one shows with all it holds.
    for (QWidget* p : panels_)
        p->hide();
    for (EditorPage* page : pages_)
        page->build(panels_);
    select_tab(Tab::Codes);
}

void MainWindow::build_menus()
{
    // A command from the menu acts on what the user sees: the box being
    // typed in is left first, as a click elsewhere would leave it.
    auto add = [this](QMenu* menu, const char* name, const QString& text, const QKeySequence& key,
                      void (MainWindow::*slot)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        if (slot)
            connect(a, &QAction::triggered, this, [this, slot] {
                if (leave_field_for_command())
                    (this->*slot)();
            });
        return a;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    add(file, "mnuLBFF", QStringLiteral("Open"), QKeySequence(Qt::CTRL | Qt::Key_O), &MainWindow::open_table);
    add(file, "mnuSBTF", QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), &MainWindow::save_table);
    add(file, "mnuSA", QStringLiteral("Save As..."), QKeySequence(Qt::CTRL | Qt::Key_A), &MainWindow::save_table_as);
    file->addSeparator()->setObjectName(QStringLiteral("mnudash"));
    add(file, "mnuExit", QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_E), nullptr);
    // An entry refused on the way out does not keep the program open.
    connect(findChild<QAction*>(QStringLiteral("mnuExit")), &QAction::triggered, this, [this] {
        leave_field_for_command();
        close();
    });

    build_edit_menu();

    QMenu* pager = menuBar()->addMenu(QStringLiteral("Pager"));
    pager->setObjectName(QStringLiteral("mnuPager"));
    QAction* read = add(pager, "mnuEntire", QStringLiteral("Read"), QKeySequence(Qt::Key_F3), nullptr);
    QAction* write = add(pager, "mnuEB", QStringLiteral("Write"), QKeySequence(Qt::Key_F4), nullptr);
    QAction* verify = add(pager, "mnuEB1", QStringLiteral("Verfy"), QKeySequence(Qt::Key_F9), nullptr);
    connect(read, &QAction::triggered, this, [this] { transfer_command(0); });
    connect(write, &QAction::triggered, this, [this] { transfer_command(1); });
    connect(verify, &QAction::triggered, this, [this] { transfer_command(2); });
    add_backup_item(pager);
    // No programmer board is known yet: the board watch enables this menu.
    pager->setEnabled(false);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    add(help, "mnuAbout", QStringLiteral("About"), {}, &MainWindow::show_about);
    QAction* firmware = add(help, "mnuFirmware", QStringLiteral("Check Firmware"), {}, nullptr);
    firmware->setEnabled(false);
    connect(firmware, &QAction::triggered, this, [this] {
        if (link_)
            link_->check_firmware();
    });

    for (QAction* a : findChildren<QAction*>())
        if (!a->shortcuts().isEmpty())
            menu_keys_.push_back(a);
}

void MainWindow::start()
{
    build_pages();
    codes_->setup_scroll();

    if (QComboBox* vol = cbo(ctl::alert_volume)) {
        QSignalBlocker block(vol);
        vol->clear();
        vol->addItems({"1", "2", "3", "4", "5"});
        vol->setCurrentIndex(-1);
    }

    state_.app_path = options_.app_path.isEmpty() ? QCoreApplication::applicationDirPath() : options_.app_path;

    load_factory_table();

    // One attempt to find the programmer board; not finding it does not
    // stop the start-up, the board watch keeps looking.
    if (link_) {
        if (!open_transfer_dialog)
            open_transfer_dialog = [this] { link_->run_transfer_dialog(); };
        link_->connect_at_startup();
    }

    initial_size_ = central_->size();
    record_design_geometry();
    central_->setMinimumSize(0, 0);
    central_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(design_width, design_height + menuBar()->sizeHint().height());

    state_.field_error = false;
    state_.capcode_invalid = false;
    codes_->read_CapLen();
    reload_controls();
    state_.contrast_changed = false;

    state_.table_file = QDir(state_.app_path).filePath(QStringLiteral("default.tbl"));
    if (QFileInfo::exists(state_.table_file)) {
        state_.use_current_file = true;
        open_table();
        state_.use_current_file = false;
    }
    // The table the program starts with is where the history begins.
    history_.clear();
    update_edit_actions();
}

void MainWindow::record_design_geometry()
{
    for (QWidget* w : central_->findChildren<QWidget*>()) {
        const QRect g = w->geometry();
        w->setProperty("design_geometry", QVariantList{g.x(), g.y(), g.width(), g.height(), w->font().pointSizeF()});
    }
}

// Every control keeps its design place and size scaled by the window's
// growth; fonts follow the smaller factor so text never outgrows its box;
// drop-down lists keep the height their font gives them.
void MainWindow::rescale()
{
    if (initial_size_.isEmpty())
        return;
    const double sx = double(central_->width()) / initial_size_.width();
    const double sy = double(central_->height()) / initial_size_.height();
    for (QWidget* w : central_->findChildren<QWidget*>()) {
        const QVariantList d = w->property("design_geometry").toList();
        if (d.size() != 5)
            continue;
        // A font change rebuilds a drop-down list's popup: only when the size moves.
        const double font_size = d[4].toDouble() * std::min(sx, sy);
        if (font_size > 0 && !qFuzzyCompare(w->font().pointSizeF(), std::max(1.0, font_size))) {
            QFont f = w->font();
            f.setPointSizeF(std::max(1.0, font_size));
            w->setFont(f);
        }
        const bool keep_height = w->objectName().startsWith(QLatin1String("cbo"));
        const QRect g(qRound(d[0].toDouble() * sx), qRound(d[1].toDouble() * sy), qRound(d[2].toDouble() * sx),
                      keep_height ? d[3].toInt() : qRound(d[3].toDouble() * sy));
        if (w->geometry() != g)
            w->setGeometry(g);
    }
    prompts_->prompt_resize();
    picTabBack_->update();
}

void MainWindow::select_tab(Tab tab)
{
    const int t = static_cast<int>(tab);
    for (int i = 0; i < 5; ++i) {
        tab_buttons_[i]->setVisible(i != t);
        panels_[i]->setVisible(i == t);
    }
    // The background sits behind every panel; the chosen panel comes to the front.
    picTabBack_->lower();
    panels_[t]->raise();
    panels_[t]->setFocus();
}

void MainWindow::set_write_mode(bool write)
{
    if (write_opt_->isChecked() != write) {
        (write ? write_opt_ : modify_opt_)->setChecked(true);
        return; // the toggled signal comes back here
    }
    for (QWidget* w : central_->findChildren<QWidget*>())
        if (is_editor_control(w->objectName()))
            w->setEnabled(!write);
    if (QWidget* slider = control(QStringLiteral("Slider1")))
        slider->setVisible(!write);
    // The capcode count still limits the rows in "Modify" mode.
    codes_->set_frame();
}

bool MainWindow::write_mode() const { return write_opt_->isChecked(); }

void MainWindow::transfer_command(int op)
{
    // The board watch stays off while the dialog talks to the board.
    if (link_)
        link_->set_watch_enabled(false);
    picTabBack_->setFocus(Qt::OtherFocusReason);
    state_.transfer_op = op;
    QCoreApplication::processEvents();
    if (state_.field_error)
        state_.field_error = false;
    else if (open_transfer_dialog)
        open_transfer_dialog();
    if (link_)
        link_->set_watch_enabled(true);
}

void MainWindow::show_about()
{
    AboutBox box(state_.link_mode, this);
    box.exec();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (text_box_event(watched, event))
        return true;

    // A click starts a new action: what a control gathered so far is one step.
    if (event->type() == QEvent::MouseButtonPress)
        going_on_ = nullptr;

    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // The window sees keys first: in "Write" mode the space bar programs
        // the next pager.
        if (w && w->window() == this && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier &&
            write_mode()) {
            if (!key->isAutoRepeat())
                transfer_command(1);
            return true;
        }
    }
    if (watched == central_ && event->type() == QEvent::Resize)
        rescale();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Not while a transfer runs: the pager would keep half a table.
    if (state_.transfer_running) {
        event->ignore();
        return;
    }
    if (link_ && state_.link_mode == QLatin1String("USB"))
        link_->release();
    event->accept();
}

} // namespace meridia
