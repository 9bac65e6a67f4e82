#pragma once
#include "app_state.h"
#include "core/clock.h"
#include "core/messages.h"
#include "editors/bound_fields.h"
#include "editors/capcode_rows.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace meridia {

class TabBackground;

// The editor window: five tabs of table editors, the file and pager menus
// and the two edit modes. Every control change goes straight into the
// table; `init_ctl` brings all controls back from it.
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
    Messages& messages() { return messages_; }

    void set_file_dialogs(FileDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // Opens the transfer dialog for `transfer_op`; unset while no link exists.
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
    bool ctl_loading() const { return ctl_loading_; }

    template <typename T = QWidget>
    T* control(const QString& name) const { return findChild<T*>(name); }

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
    void build_menus();
    void build_codes_panel(QWidget* panel);
    void build_status_panel(QWidget* panel);
    void build_prompts_panel(QWidget* panel);
    void build_source_panel(QWidget* panel);
    void build_music_panel(QWidget* panel);
    QWidget* make_bound(const BoundControl& decl, QWidget* parent);
    void place_group(QGroupBox* box, Tab tab, std::string_view group);

    void load_factory_table();       // the default-table step of start-up
    void record_design_geometry();
    void rescale();
    void load_file(const QString& path);
    void update_caption(const QString& path);

    // Handlers of the bound controls.
    void bound_check_changed(const Bound& b, int value);
    void bound_list_changed(const Bound& b, int index);
    void after_check_store(const Bound& b);
    void after_list_store(const Bound& b);
    void band_selected(int band);     // cboDft click
    void apply_band(int band);        // the table rule behind the band list

    // Text boxes validated when they lose the focus, as the pager tools do:
    // a bad entry is refused with a message and the focus goes back.
    struct TextBox {
        std::function<void()> got_focus;
        std::function<void()> lost_focus;
        std::function<void()> key_up;
        std::function<void(int key)> key_press;
    };
    void watch_text_box(QLineEdit* box, TextBox handlers);
    void return_focus(QWidget* w);
    void leave_to_background();       // Enter in a text box

    // The capcode rows, frequency box and filter words of the first tab.
    void build_capcode_rows(QWidget* panel);
    void build_frequency_box(QGroupBox* box);
    void build_filter_words(QGroupBox* box);
    void capcode_lost_focus(int k);
    void capcode_row_clicked(const Bound& b);
    void pair_length_clicked(int i, int index);
    void apply_pair_view(const PairLengthView& view);
    void apply_frame(const FrameView& frame);
    void apply_alert_rows(const std::vector<AlertRowVisibility>& rows);
    void show_capcode_texts();
    void read_CapLen();
    void read_dftaddr();
    void set_frame();
    void read_freq();
    void freq_key_up();
    void freq_lost_focus();
    void read_Prio_Word();
    void filter_lost_focus(int j);

    void load_bound(const Bound& b);
    void rebuild_prompt_control_list();
    void apply_loaded_visibility();
    void load_logo_list();

    int check_value(int index) const;   // Value of chkCtl(index)
    QCheckBox* chk(int index) const;
    QComboBox* cbo(int index) const;
    void set_check(QCheckBox* box, int value);

    AppOptions options_;
    Messages& messages_;
    Clock& clock_;
    AppState state_;
    FileDialogs dialogs_;
    bool ctl_loading_ = false;

    std::vector<Bound> bound_;
    CapcodeRows rows_;
    QHash<QObject*, TextBox> text_boxes_;
    bool validating_ = false;
    QWidget* central_ = nullptr;
    TabBackground* picTabBack_ = nullptr;
    QWidget* panels_[5] = {};
    QPushButton* tab_buttons_[5] = {};
    QRadioButton* modify_opt_ = nullptr;
    QRadioButton* write_opt_ = nullptr;
    QLabel* lbl_msg_ = nullptr;
    QComboBox* cbo_dft_ = nullptr;
    QWidget* picture1_ = nullptr;
    QWidget* picture2_ = nullptr;
    QScrollBar* vscroll1_ = nullptr;
    int row_pitch_ = 0;
    QSize initial_size_;
    bool started_ = false;
};

} // namespace meridia
