// The "Alerts & Status" tab: building its frames, and the alert and status
// options whose lists stand for coded bytes.
#include "status_page.h"
#include "codes_page.h"
#include "main_window.h"
#include "widget_build.h"

#include "editors/alerts.h"
#include "editors/controls.h"
#include "editors/mail_alert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace meridia {

namespace {

// Gives the name of a list's caption label, e.g. cboLamp gives lbl_cboLamp. make_list creates the
// label under this name and stack_rows looks it up under it, so the two always agree.
QString caption_name(const QString& control)
{
    // The alert volume's caption keeps the name it always had.
    return control == ctl::cbo(ctl::alert_volume) ? QStringLiteral("Label6_3") : QStringLiteral("lbl_") + control;
}

} // namespace

// ---- building --------------------------------------------------------------

void StatusPage::build(const Panels& panels)
{
    // Three columns of frames, at x 0, 360 and 720; each build_ helper fills the frame it is
    // handed.
    QWidget* p = panel(panels, Tab::Status);
    auto* alert = make_group(QStringLiteral("Alert"), QStringLiteral("fraAlert"), p, QRect(0, 0, 350, 362));
    build_alert(alert);
    auto* battery = make_group(QStringLiteral("Battery Gauge"), QStringLiteral("fraBattery"), p, QRect(0, 372, 350, 120));
    build_battery(battery);
    auto* contrast = make_group(QStringLiteral("Contrast"), QStringLiteral("fraContrast"), p, QRect(0, 502, 350, 70));
    build_contrast(contrast);

    auto* display = make_group(QStringLiteral("Display"), QStringLiteral("fraDisplay"), p, QRect(360, 0, 350, 410));
    build_display(display);
    auto* password = make_group(QStringLiteral("Password"), QStringLiteral("fraPassword"), p, QRect(360, 420, 350, 142));
    build_passwords(password);

    auto* features = make_group(QStringLiteral("Features"), QStringLiteral("fraFeatures"), p, QRect(720, 0, 360, 316));
    // Features gets no helper: place_group alone puts its controls in.
    w_.place_group(features, Tab::Status, "Features");
    auto* menu = make_group(QStringLiteral("Menu Of Pager"), QStringLiteral("fraMenu"), p, QRect(720, 326, 360, 166));
    build_menu(menu);

    // The mail-alert lists are built on the Codes tab's Picture2 rows, and are not built at all
    // when that widget cannot be found.
    if (QWidget* rows = panel(panels, Tab::Codes)->findChild<QWidget*>(QStringLiteral("Picture2")))
        build_mail_alert_lists(rows);
}

// Lays a frame's rows out top to bottom in the given order: a check box per
// line, a list or text box with its caption to the left. The focus moves
// through them in the same order.
void StatusPage::stack_rows(QGroupBox* box, const QStringList& names)
{
    // Captions take eleven twentieths of the inner width; e.g. a 350-wide frame gives width 330,
    // captions 181 wide and lists 149 wide.
    const int width = box->width() - 20;
    const int label_width = width * 11 / 20;
    // Rows start below the frame's title. A check box moves y down by check_height + row_gap, a
    // list by list_height + row_gap + 2.
    int y = 24;
    QWidget* previous = nullptr;
    for (const QString& name : names) {
        auto* w = box->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        // A name with no direct child in the frame is skipped and takes no space, so the rows
        // after it close up.
        if (!w)
            continue;
        if (qobject_cast<QCheckBox*>(w)) {
            w->setGeometry(10, y, width, check_height);
            y += check_height + row_gap;
        } else {
            if (auto* caption = box->findChild<QLabel*>(caption_name(name), Qt::FindDirectChildrenOnly))
                caption->setGeometry(10, y + 2, label_width, list_height);
            w->setGeometry(10 + label_width, y, width - label_width, list_height);
            y += list_height + row_gap + 2;
        }
        // Tab order is chained in pairs: each placed control follows the one placed just before
        // it.
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QComboBox* StatusPage::make_list(const QString& name, const QString& caption, QGroupBox* box, QStringList items)
{
    // The caption is made with an empty rectangle, so a list made here shows correctly only once
    // stack_rows places it.
    make_label(caption, caption_name(name), box, {});
    auto* list = new QComboBox(box);
    list->setObjectName(name);
    list->addItems(items);
    // Index -1 shows no entry until a loader sets one.
    list->setCurrentIndex(-1);
    return list;
}

void StatusPage::build_alert(QGroupBox* box)
{
    w_.place_group(box, Tab::Status, "Alert");
    cboPersonAlert_ = make_list(QStringLiteral("cboPersonAlert"), QStringLiteral("Personal Alert Length"), box,
                                item_texts(person_alert_items));
    cboORA_ = make_list(QStringLiteral("cboORA"), QStringLiteral("Out-of Range Alert"), box, item_texts(out_of_range_items));
    cboSLC_ = make_list(QStringLiteral("cboSLC"), QStringLiteral("Sequential Lockout"), box,
                        item_texts(sequential_lockout_items));
    chkMailAlert_ = new QCheckBox(QStringLiteral("Mail Alert"), box);
    chkMailAlert_->setObjectName(QStringLiteral("chkMailAlert"));
    // The alert volume, its off switch and the charger switch are not in
    // this family; they go last so that they leave no gap.
    stack_rows(box, {"cboCtl_1", "cboRDC", "cboPersonAlert", "cboORA", "chkCtl_89", "cboSLC", "chkMailAlert",
                     "chkCtl_40", "chkCtl_41", "chkCtl_48", "chkCtl_67", "chkCtl_6", "cboCtl_4", "chkCtl_90",
                     "chkCtl_44"});

    // Each change of these lists goes straight to the edit model. This includes setCurrentIndex
    // calls, which is why the loaders block the signals.
    connect(cboPersonAlert_, &QComboBox::currentIndexChanged, this, [this](int index) {
        EditStep step(w_, cboPersonAlert_);
        w_.apply(EditAction::list(cboPersonAlert_->objectName(), index));
    });
    connect(cboORA_, &QComboBox::currentIndexChanged, this, [this](int index) {
        EditStep step(w_, cboORA_);
        w_.apply(EditAction::list(cboORA_->objectName(), index));
    });
    connect(cboSLC_, &QComboBox::currentIndexChanged, this, [this](int index) {
        EditStep step(w_, cboSLC_);
        w_.apply(EditAction::list(cboSLC_->objectName(), index));
    });
    // toggled also fires on setChecked, and stores the box's state as 1 or 0.
    connect(chkMailAlert_, &QCheckBox::toggled, this, [this](bool on) {
        EditStep step(w_, chkMailAlert_);
        w_.apply(EditAction::check(chkMailAlert_->objectName(), on ? 1 : 0));
    });
}

void StatusPage::build_display(QGroupBox* box)
{
    w_.place_group(box, Tab::Status, "Display");
    cboLamp_ = make_list(QStringLiteral("cboLamp"), QStringLiteral("Lamp Time"), box, item_texts(lamp_items));
    stack_rows(box, {"cboCtl_0", "chkCtl_26", "chkCtl_8", "cboLamp", "chkCtl_37", "chkCtl_36", "chkCtl_38", "cboCtl_6",
                     "chkCtl_39", "chkCtl_0", "cboCtl_5", "chkCtl_34", "chkCtl_2", "chkCtl_88"});
    // Hiding or showing cboLamp now hides or shows its Lamp Time caption too.
    follow_visibility(cboLamp_, box->findChild<QLabel*>(QStringLiteral("lbl_cboLamp")));
    connect(cboLamp_, &QComboBox::currentIndexChanged, this, [this](int index) {
        EditStep step(w_, cboLamp_);
        w_.apply(EditAction::list(cboLamp_->objectName(), index));
    });
}

void StatusPage::build_battery(QGroupBox* box)
{
    // Filled with this family's voltages at start-up.
    const char* captions[] = {"Bat. Gauge Level-Low", "Bat. Gauge Level-Med", "Bat. Gauge Level-High"};
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        // Caption i belongs to cboBatLev_ i. The list starts with no items and no selection.
        cboBatLev_[i] = make_list(QStringLiteral("cboBatLev_%1").arg(i), QString::fromLatin1(captions[i]), box, {});
        names << cboBatLev_[i]->objectName();
        connect(cboBatLev_[i], &QComboBox::currentIndexChanged, this, [this, i](int index) {
            // Unlike the alert lists, these ignore changes while ctl_loading() holds and a drop
            // back to index -1. Filling or clearing them therefore stores nothing.
            if (w_.ctl_loading() || index < 0)
                return;
            EditStep step(w_, cboBatLev_[i]);
            w_.apply(EditAction::list(cboBatLev_[i]->objectName(), index));
        });
    }
    stack_rows(box, names);
}

void StatusPage::build_mail_alert_lists(QWidget* rows)
{
    // Slots run from mail_alert_first_slot up to 15. Slot k sits at y = 4 + 34k + 1, e.g. k = 3
    // gives 107.
    for (int k = mail_alert_first_slot; k < 16; ++k) {
        auto* list = new QComboBox(rows);
        list->setObjectName(QStringLiteral("cboMailAlert_%1").arg(k));
        list->addItems(item_texts(mail_alert_items));
        list->setCurrentIndex(-1);
        list->setGeometry(560, 4 + 34 * k + 1, 76, list_height);
        list->setVisible(false);
        // Slots are numbered from 1 in two digits, so k = 3 reads "Cap #04 Alert".
        list->setProperty("caption", QStringLiteral("Cap #%1 Alert").arg(k + 1, 2, 10, QLatin1Char('0')));
        connect(list, &QComboBox::currentIndexChanged, this, [this, list](int index) {
            // Changes are ignored while ctl_loading() holds; otherwise every index, -1 included,
            // goes to the edit model.
            if (w_.ctl_loading())
                return;
            EditStep step(w_, list);
            w_.apply(EditAction::list(list->objectName(), index));
        });
        cboMailAlert_[k] = list;
    }
}

void StatusPage::follow_visibility(QWidget* list, QWidget* label)
{
    // Does nothing when either widget is missing, e.g. when no lbl_cboLamp was found.
    if (!list || !label)
        return;
    // followers_ maps the list to its label. The label takes the list's current state at once, and
    // eventFilter keeps it in step afterwards.
    followers_.insert(list, label);
    list->installEventFilter(this);
    label->setVisible(!list->isHidden());
}

bool StatusPage::eventFilter(QObject* watched, QEvent* event)
{
    // ShowToParent and HideToParent come when the list itself is shown or hidden, not when an
    // ancestor is, so the label mirrors only the list's own setVisible.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        if (QWidget* label = followers_.value(watched))
            label->setVisible(event->type() == QEvent::ShowToParent);
    } else if (event->type() == QEvent::FocusIn && focus_in_reason_.contains(watched)) {
        focus_in_reason_[watched] = static_cast<QFocusEvent*>(event)->reason();
    }
    // This filter consumes nothing: every event goes on to the base filter, which decides.
    return EditorPage::eventFilter(watched, event);
}

// ---- loaders ---------------------------------------------------------------
// The lists are set with their signals blocked: a load shows the table and
// never writes it, not even a value that no entry stands for.

void StatusPage::load_sequential_lockout()
{
    QSignalBlocker block(cboSLC_);
    // The index is set whatever the table holds. The loaders below instead leave their list as it
    // is when their lookup finds no entry.
    cboSLC_->setCurrentIndex(sequential_lockout_index(state().table));
}

void StatusPage::load_person_alert()
{
    if (const auto index = person_alert_index(state().table)) {
        QSignalBlocker block(cboPersonAlert_);
        cboPersonAlert_->setCurrentIndex(*index);
    }
}

void StatusPage::load_out_of_range()
{
    QSignalBlocker block(cboORA_);
    cboORA_->setCurrentIndex(out_of_range_index(state().table));
}

void StatusPage::read_BatLev()
{
    for (int i = 0; i < 3; ++i) {
        if (const auto index = battery_level_index(state().table, i)) {
            QSignalBlocker block(cboBatLev_[i]);
            cboBatLev_[i]->setCurrentIndex(*index);
        }
    }
}

void StatusPage::read_Lamp()
{
    if (const auto index = lamp_index(state().table)) {
        QSignalBlocker block(cboLamp_);
        cboLamp_->setCurrentIndex(*index);
    }
}

void StatusPage::read_RDC()
{
    if (const auto index = reminder_index(state().table)) {
        // cboRDC has no member of its own here; it is looked up by name on each load.
        auto* rdc = w_.control<QComboBox>(QStringLiteral("cboRDC"));
        QSignalBlocker block(rdc);
        rdc->setCurrentIndex(*index);
    }
}

} // namespace meridia
