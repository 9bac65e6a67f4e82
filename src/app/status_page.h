#pragma once
#include "editor_page.h"

namespace meridia {

// The "Alerts & Status" tab: alert and status options, battery gauge,
// mail-drop alerts, the pager's own menu and alert tone, the two pager
// passwords and the display contrast.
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
};

} // namespace meridia
