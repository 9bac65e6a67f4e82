// Table to controls (init_ctl) and the click handlers of bound controls.
#include "codes_page.h"
#include "main_window.h"
#include "music_page.h"
#include "prompts_page.h"
#include "status_page.h"

#include "editors/generic_binding.h"

#include <QCheckBox>
#include <QComboBox>

namespace meridia {

QCheckBox* MainWindow::chk(int index) const { return control<QCheckBox>(QStringLiteral("chkCtl_%1").arg(index)); }

QComboBox* MainWindow::cbo(int index) const { return control<QComboBox>(QStringLiteral("cboCtl_%1").arg(index)); }

int MainWindow::check_value(int index) const
{
    const QCheckBox* box = chk(index);
    if (!box)
        return 0;
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void MainWindow::set_check(QCheckBox* box, int value)
{
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

bool MainWindow::reload_controls()
{
    try {
        init_ctl();
        return true;
    } catch (const std::exception& e) {
        // The controls after the faulty one keep their previous state; the
        // table itself is untouched and the user can go on.
        ctl_loading_ = false;
        messages_.error(QString::fromStdString(e.what()));
        return false;
    }
}

void MainWindow::rebuild_prompt_control_list()
{
    QComboBox* list = cbo(2);
    const PromptControlList pc = prompt_control_list(state_.table);
    QSignalBlocker block(list);
    list->clear();
    for (auto item : pc.items)
        list->addItem(QString::fromLatin1(item.data(), static_cast<qsizetype>(item.size())));
    list->setCurrentIndex(-1);
    state_.list_offset = pc.list_offset;
}

void MainWindow::load_bound(const Bound& b)
{
    if (auto* box = qobject_cast<QCheckBox*>(b.widget)) {
        const int v = load_check(state_.table, b.tag);
        set_check(box, v);
        if (b.tag.kind == FieldKind::ChkSource)
            if (QWidget* prompt = control(QStringLiteral("txtPrompt_%1").arg(b.decl->index)))
                prompt->setEnabled(v != 0);
    } else if (auto* list = qobject_cast<QComboBox*>(b.widget)) {
        list->setCurrentIndex(load_list(state_.table, b.tag, list->count(), state_.list_offset));
    }
}

void MainWindow::apply_loaded_visibility()
{
    chk(20)->setVisible(cbo(3)->currentIndex() != 0);
    const bool key_lamp = check_value(37) == 1;
    chk(36)->setVisible(key_lamp);
    chk(38)->setVisible(key_lamp);
    const bool direct = cbo(0)->currentIndex() != 0;
    chk(8)->setVisible(direct);
    chk(26)->setVisible(direct);
    if (QWidget* lamp = control(QStringLiteral("cboLamp")))
        lamp->setVisible(direct);
}

bool MainWindow::reload_new_table()
{
    codes_->show_band_of_table();
    // The pairing comes first: the capcode boxes are read under it.
    codes_->read_CapLen();
    return reload_controls();
}

void MainWindow::init_ctl()
{
    // Reloading shows the table; the handlers it sets off take no step of
    // their own (inside a user's action they belong to its step).
    struct Quiet {
        int& depth;
        explicit Quiet(int& d) : depth(++d) {}
        ~Quiet() { --depth; }
    } quiet(edit_depth_);

    codes_->read_dftaddr();
    rebuild_prompt_control_list();

    ctl_loading_ = true;
    for (const Bound& b : bound_)
        if (b.tag.kind != FieldKind::Lng && b.tag.kind != FieldKind::Other)
            load_bound(b);
    ctl_loading_ = false;

    // From here the lists' own handlers run as if the user had picked them.
    apply_loaded_visibility();
    status_->load_sequential_lockout();
    prompts_->load_logo();
    prompts_->load_language();
    status_->load_contrast();
    status_->load_person_alert();
    status_->load_mail_alert_switch();

    ctl_loading_ = true;
    status_->load_menu_switches();
    music_->load_music_switches();
    chk(46)->setVisible(cbo(2)->currentText() != QLatin1String("Disable"));
    status_->load_out_of_range();
    ctl_loading_ = false;

    codes_->read_freq();
    prompts_->read_prompt();
    prompts_->read_SourcePrompt();
    codes_->set_frame();
    status_->read_MailAlert();
    status_->read_BatLev();
    status_->read_pass();
    status_->read_pass1();
    music_->read_music();
    music_->read_UserMsc();
    status_->read_Lamp();
    status_->read_SetAlarm();
    codes_->read_Prio_Word();
    status_->read_RDC();

    music_->load_reminder_row();
    status_->load_out_of_range_repeat();
    music_->load_reminder_panel();
}

// ---- handlers --------------------------------------------------------------

void MainWindow::bound_check_changed(const Bound& b, int value)
{
    if (ctl_loading_)
        return;
    EditStep step(*this, b.widget);
    store_check(state_.table, b.tag, value);
    bound_stored(b);
}

void MainWindow::bound_list_changed(const Bound& b, int index)
{
    if (ctl_loading_ || index < 0)
        return;
    EditStep step(*this, b.widget);
    // The reminder list and the logo list store through their own rules.
    if (b.decl->array == "cboCtl")
        store_list(state_.table, b.tag, index, check_value(43));
    bound_stored(b);
}

void MainWindow::bound_stored(const Bound& b)
{
    for (EditorPage* page : pages_)
        page->bound_stored(*b.decl);
}

} // namespace meridia
