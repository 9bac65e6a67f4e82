#include "status_page.h"
#include "main_window.h"
#include "widget_build.h"

#include "table/factory.h"

#include <QComboBox>
#include <QGroupBox>

namespace meridia {

void StatusPage::build(const Panels& panels)
{
    QWidget* p = panel(panels, Tab::Status);
    auto* alert = make_group(QStringLiteral("Alert"), QStringLiteral("fraAlert"), p, QRect(0, 0, 350, 400));
    w_.place_group(alert, Tab::Status, "Alert");
    auto* display = make_group(QStringLiteral("Display"), QStringLiteral("fraDisplay"), p, QRect(360, 0, 350, 400));
    w_.place_group(display, Tab::Status, "Display");
    auto* features = make_group(QStringLiteral("Features"), QStringLiteral("fraFeatures"), p, QRect(720, 0, 360, 400));
    w_.place_group(features, Tab::Status, "Features");

    // Battery gauge thresholds: filled with this family's voltages at start-up.
    auto* battery = make_group(QStringLiteral("Battery Gauge"), QStringLiteral("fraBattery"), p, QRect(0, 410, 350, 120));
    const char* captions[] = {"Bat. Gauge Level-Low", "Bat. Gauge Level-Med", "Bat. Gauge Level-High"};
    for (int i = 0; i < 3; ++i) {
        const int y = 24 + i * (list_height + row_gap + 2);
        make_label(QString::fromLatin1(captions[i]), QStringLiteral("lblBatLev_%1").arg(i), battery,
                   QRect(10, y + 2, 180, list_height));
        auto* list = new QComboBox(battery);
        list->setObjectName(QStringLiteral("cboBatLev_%1").arg(i));
        list->setGeometry(190, y, 140, list_height);
    }
}

void StatusPage::bound_stored(const BoundControl& decl) { Q_UNUSED(decl); }

void StatusPage::load_sequential_lockout() {}
void StatusPage::load_contrast() {}
void StatusPage::load_person_alert() {}
void StatusPage::load_mail_alert_switch() {}
void StatusPage::load_menu_switches() {}
void StatusPage::load_out_of_range() {}
void StatusPage::read_MailAlert() {}
void StatusPage::read_BatLev() {}
void StatusPage::read_pass() {}
void StatusPage::read_pass1() {}
void StatusPage::read_Lamp() {}
void StatusPage::read_SetAlarm() {}
void StatusPage::read_RDC() {}
void StatusPage::load_out_of_range_repeat() {}

} // namespace meridia
