#pragma once
#include "app_state.h"
#include "edit_step.h"
#include "core/clock.h"
#include "core/messages.h"
#include "editor_page.h"
#include "editors/bound_fields.h"
#include "editors/edit_model.h"
#include "editors/undo_history.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QAction;
class QKeyEvent;
class QMenu;

namespace meridia {

class TabBackground;
class CodesPage;
class StatusPage;
class PromptsPage;
class MusicPage;
class LinkController;

// The editor window: five tabs of table editors, the file and pager menus
// and the two edit modes. Every control change goes straight into the
// table; `init_ctl` brings all controls back from it. The editors of the
// tabs are pages (EditorPage) that use the services below.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // File dialogs are injectable so that tests can answer them.
    struct FileDialogs {
        std::function<QString(const QString& dir)> open_path;
        std::function<QString(const QString& dir)> save_path;
    };

    MainWindow(AppOptions options, Messages& messages, Clock& clock, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence; the window is usable afterwards.
    void start();

    AppState& state() { return state_; }
    const AppState& state() const { return state_; }
    // The edit rules over state().table.
    EditModel& model() { return *model_; }
    Messages& messages() { return messages_; }
    Clock& clock() { return clock_; }
    const AppOptions& options() const { return options_; }

    void set_file_dialogs(FileDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // The programmer link: attached before start(), or none (then the
    // "Pager" menu stays off).
    void attach_link(LinkController* link) { link_ = link; }
    LinkController* link() { return link_; }
    // Opens the transfer dialog for `transfer_op`; by default the link's.
    std::function<void()> open_transfer_dialog;

    // Commands of the menus and buttons.
    void open_table();       // "Open"
    void save_table_as();    // "Save As..."
    void save_table();       // "Save"
    void transfer_command(int op); // "Read" 0, "Write" 1, "Verfy" 2
    void select_tab(Tab tab);
    void set_write_mode(bool write);
    bool write_mode() const;
    void show_about();

    // Table to controls. Throws LoadError or TableError; `reload_controls`
    // reports those to the user instead and returns false.
    void init_ctl();
    bool reload_controls();
    // Reload after the table was replaced as a whole (file, pager read):
    // the band list and the capcode pairing follow the new table first.
    bool reload_new_table();

    // While set, the click handlers of bound controls do not write back.
    bool ctl_loading() const { return ctl_loading_; }
    void set_ctl_loading(bool on) { ctl_loading_ = on; }

    // A control by its name. Names are looked up in the whole window once
    // and remembered: the editors ask for their controls by name hundreds
    // of times while the window starts.
    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        if (QObject* known = controls_.value(name))
            if (T* t = qobject_cast<T*>(known))
                return t;
        T* found = findChild<T*>(name);
        if (found)
            controls_.insert(name, found);
        return found;
    }
    QCheckBox* chk(int index) const;   // chkCtl(index)
    QComboBox* cbo(int index) const;   // cboCtl(index)
    int check_value(int index) const;  // Value of chkCtl(index): 0, 1 or 2 (greyed)
    static void set_check(QCheckBox* box, int value);

    // Runs a user's action through the edit model and shows its result;
    // reloads every control when the result asks for it.
    EditResult apply(const EditAction& action);
    // Shows what the rules changed: each control found by its name, set
    // with its signals blocked.
    void show_result(const EditResult& result);

    // Services for the pages.
    QWidget* make_bound(const BoundControl& decl, QWidget* parent);
    void place_group(QGroupBox* box, Tab tab, std::string_view group);
    // The name of the caption beside a declared list.
    static QString bound_caption_name(const BoundControl& decl);

    // Text boxes validated when they lose the focus, as the pager tools do:
    // a bad entry is refused with a message and the focus goes back.
    struct TextBox {
        std::function<void()> got_focus;
        std::function<void()> lost_focus;
        std::function<void()> key_up;
        std::function<void(int key)> key_press; // before Enter is swallowed
    };
    void watch_text_box(QLineEdit* box, TextBox handlers);
    void return_focus(QWidget* w);
    void leave_to_background(); // the focus goes to the tab background

    // ---- the edit history (main_window_edit.cpp) ----------------------
    // The caption a user knows a control by: its own text, or the label
    // beside it ("Cap #01", "Frequency", "Read Time Out").
    QString caption_of(const QWidget* control) const;

    // "Undo" and "Redo": the whole table as it was on the other side of the
    // last step, every editor reloaded. Refused while a transfer runs.
    void undo();
    void redo();
    const UndoHistory& history() const { return history_; }
    void set_transfer_running(bool running);

    // Before a menu command: the box being typed in is left, so its entry
    // is checked and stored as leaving it would. False when the entry was
    // refused: the command does not run.
    bool leave_field_for_command();

    // "Back Up Pager Before Write": where the copies go, and the status
    // line's word on the last one.
    QString backup_folder() const;
    void show_backup(const QString& path);

    CodesPage& codes() { return *codes_; }
    StatusPage& status() { return *status_; }
    PromptsPage& prompts() { return *prompts_; }
    MusicPage& music() { return *music_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Bound {
        const BoundControl* decl;
        FieldTag tag;
        QWidget* widget;
    };

    void build_frame();
    void build_pages();
    void build_menus();
    void build_edit_menu();
    void add_backup_item(QMenu* pager);

    void load_factory_table();       // the default-table step of start-up
    void record_design_geometry();
    void rescale();
    void load_file(const QString& path);
    void update_caption(const QString& path);

    void bound_check_changed(const Bound& b, int value);
    void bound_list_changed(const Bound& b, int index);
    void bound_applied(const Bound& b, const EditAction& action);
    void load_bound(const Bound& b);
    void rebuild_prompt_control_list();

    friend class EditStep;
    void begin_edit(const QString& name, const QObject* goes_on = nullptr);
    void end_edit();
    void restore(const UndoHistory::Step& step);
    void update_edit_actions();
    bool text_box_event(QObject* watched, QEvent* event);
    bool menu_key_in_text_box(QLineEdit* box, QKeyEvent* key);
    void text_box_entered(QLineEdit* box);

    AppOptions options_;
    Messages& messages_;
    Clock& clock_;
    AppState state_;
    std::unique_ptr<EditModel> model_;
    FileDialogs dialogs_;
    bool ctl_loading_ = false;
    bool validating_ = false;
    bool refocused_ = false; // a box refused its entry and takes the focus back
    bool returning_focus_ = false;

    std::vector<Bound> bound_;
    QHash<QObject*, TextBox> text_boxes_;
    mutable QHash<QString, QPointer<QObject>> controls_;
    CodesPage* codes_ = nullptr;
    StatusPage* status_ = nullptr;
    PromptsPage* prompts_ = nullptr;
    MusicPage* music_ = nullptr;
    std::vector<EditorPage*> pages_;
    LinkController* link_ = nullptr;

    UndoHistory history_;
    int edit_depth_ = 0;       // EditSteps open, and reloads that take no step
    PagerTable edit_before_;   // the table when the outermost EditStep opened
    QString edit_file_before_;
    QString edit_name_;        // what the outermost EditStep is called
    const QObject* going_on_ = nullptr; // the control whose changes the last step gathers as they come
    QAction* undo_action_ = nullptr;
    QAction* redo_action_ = nullptr;
    std::vector<QAction*> menu_keys_; // menu items with a shortcut
    const QObject* edit_source_ = nullptr; // the same, for the step now open
    QLabel* lbl_backup_ = nullptr;

    QWidget* central_ = nullptr;
    TabBackground* picTabBack_ = nullptr;
    EditorPage::Panels panels_{};
    QPushButton* tab_buttons_[5] = {};
    QRadioButton* modify_opt_ = nullptr;
    QRadioButton* write_opt_ = nullptr;
    QLabel* lbl_msg_ = nullptr;
    QSize initial_size_;
};

} // namespace meridia
