#pragma once
#include "editor_page.h"
#include "editors/pager_menu.h"

#include <QHash>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace meridia {

class EBSlider;

// The "Alerts & Status" tab: alert and status options, battery gauge,
// mail-drop alerts, the pager's own menu and alert tone, the two pager
// passwords and the display contrast. The mail-drop alert lists
// cboMailAlert(1..15) sit in the capcode rows of the first tab.
class StatusPage : public EditorPage {
    Q_OBJECT
public:
    using EditorPage::EditorPage;

    void build(const Panels& panels) override;
    void bound_stored(const BoundControl& decl) override;

    // Steps of the window's reload, in the order it calls them.
    void load_sequential_lockout();   // cboSLC
    void load_contrast();             // Slider1, lblContrast, lblValue
    void load_person_alert();         // cboPersonAlert
    void load_mail_alert_switch();    // chkMailAlert and the alert rows
    void load_menu_switches();        // chkMenu(0-7) and what depends on them (runs with loading set)
    void load_out_of_range();         // cboORA (runs with loading set)
    void read_MailAlert();
    void read_BatLev();
    void read_pass();
    void read_pass1();
    void read_Lamp();
    void read_SetAlarm();
    void read_RDC();
    void load_out_of_range_repeat();  // chkCtl(89) follows cboORA

    // cboMailAlert(k) picked its entry; also re-run by a pair change for
    // the even row, so the odd slot of a new long pair takes its alert.
    void cboMailAlert_Click(int k);

    int tone_index() const { return tone_index_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_alert(QGroupBox* box);
    void build_display(QGroupBox* box);
    void build_menu(QGroupBox* box);
    void build_battery(QGroupBox* box);
    void build_passwords(QGroupBox* box);
    void build_contrast(QGroupBox* box);
    void build_mail_alert_lists(QWidget* rows);
    QComboBox* make_list(const QString& name, const QString& caption, QGroupBox* box, QStringList items);
    static void stack_rows(QGroupBox* box, const QStringList& names);
    void follow_visibility(QWidget* list, QWidget* label);
    void enable(QWidget* w, bool on) const;

    void chkMailAlert_Click();
    void apply_alert_rows(const std::array<bool, 16>& rows);
    void chkMenu_Click(int t);
    void menu_icon(int t);
    void user_music_type_clicked();
    void always_vibrate_clicked();
    void cboTone_Click(int index);
    void Slider1_Changed();
    void txtPass_KeyUp();
    void txtPass1_LostFocus();
    bool refocused(QObject* box) const;

    std::array<QCheckBox*, menu_entry_count> chkMenu_{};
    QComboBox* cboTone_ = nullptr;
    QComboBox* cboPersonAlert_ = nullptr;
    QComboBox* cboORA_ = nullptr;
    QComboBox* cboSLC_ = nullptr;
    QComboBox* cboLamp_ = nullptr;
    std::array<QComboBox*, 3> cboBatLev_{};
    QCheckBox* chkMailAlert_ = nullptr;
    std::array<QComboBox*, 16> cboMailAlert_{}; // [0] stays empty: slot 0 has no alert entry
    QLineEdit* txtPass_ = nullptr;
    QLineEdit* txtPass1_ = nullptr;
    EBSlider* slider1_ = nullptr;
    QLabel* lblContrast_ = nullptr;
    QLabel* lblValue_ = nullptr;

    int tone_index_ = 0; // the tone to bring back when the capcode's own melody is switched off
    QHash<QObject*, QWidget*> followers_;        // list -> its caption, shown and hidden with it
    QHash<QObject*, int> focus_in_reason_;        // password box -> reason of its last focus-in
};

} // namespace meridia
