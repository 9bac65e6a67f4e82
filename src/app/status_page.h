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

    // Steps of the window's reload, in the order it calls them.
    void load_sequential_lockout();   // cboSLC
    void load_contrast();             // Slider1, lblContrast, lblValue
    void load_person_alert();         // cboPersonAlert
    void load_out_of_range();         // cboORA (runs with loading set)
    void read_BatLev();
    void read_pass();
    void read_pass1();
    void read_Lamp();
    void read_RDC();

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

    QHash<QObject*, QWidget*> followers_;        // list -> its caption, shown and hidden with it
    QHash<QObject*, int> focus_in_reason_;        // password box -> reason of its last focus-in
};

} // namespace meridia
