// The edit model's rules of the "Alerts & Status" tab: the pager's own menu
// with the alert switches tied to it, the alert tone, "User's Capcode Music
// Type" and "Always Vibrate" (shown on the music tab), the contrast, and
// the mail-drop alerts.
#include "alerts.h"
#include "contrast.h"
#include "controls.h"
#include "edit_model.h"
#include "generic_binding.h"
#include "logo_language.h"
#include "table/factory.h"
#include "mail_alert.h"
#include "melodies.h"
#include "pager_menu.h"
#include "source_prompts.h"

#include <stdexcept>

namespace meridia {

namespace {

QString menu_box(int entry) { return QStringLiteral("chkMenu_%1").arg(entry); }
const QString tone_list = QStringLiteral("cboTone");

} // namespace

// chkMenu(entry) now shows `off`. With the alert type off the silent-off
// alert must be off too: its box is checked (its own click rebuilds the
// list first) and locked.
void EditModel::menu_clicked(int entry, bool off)
{
    if (entry == set_alert_type_entry) {
        const QString silent = ctl::chk(ctl::silent_off_alert_disable);
        if (off) {
            cascade_check(ctl::silent_off_alert_disable, 1);
            set_enabled(silent, false);
        } else {
            set_enabled(silent, true);
        }
    }
    menu_icon(entry);
}

// Rebuilds the menu list from the switches as their boxes show them. A
// refusal puts the box back, which runs its click again.
void EditModel::menu_icon(int entry)
{
    MenuSwitches s;
    for (int u = 0; u < menu_entry_count; ++u)
        s.off[size_t(u)] = value(menu_box(u)) == 1;
    s.silent_off_alert_disable = check(ctl::silent_off_alert_disable) == 1;
    s.alert_volume_off = check(ctl::alert_volume_off) == 1;
    const MenuIconResult r = meridia::menu_icon(t_, entry, s, check(ctl::user_music_type) == 1, messages_);
    if (r.refused) {
        refuse();
        const bool back = value(menu_box(entry)) != 1;
        set_value(menu_box(entry), back ? 1 : 0);
        menu_clicked(entry, back);
        return;
    }
    set_visible(tone_list, r.tone_visible);
    set_visible(ctl::chk(ctl::cap_priority_modification), r.cap_priority_visible);
}

void EditModel::user_music_type_clicked()
{
    const bool checked = check(ctl::user_music_type) == 1;
    store_user_music_type(t_, checked, tone_index_);
    if (!checked)
        set_value(tone_list, tone_index_); // the tone is stored already
    if (visible(tone_list) && checked) {
        messages_.info(default_tones_disable_message);
        set_visible(tone_list, false);
    } else if (value(menu_box(set_alert_type_entry)) == 1 && !checked) {
        messages_.info(default_tones_enable_message);
        set_visible(tone_list, true);
    }
    set_visible(ctl::chk(ctl::always_vibrate), checked);
    if (!checked) {
        cascade_check(ctl::always_vibrate, 0);
        cascade_check(ctl::music_manual_write, 0);
    }
    set_visible(ctl::chk(ctl::music_manual_write), checked);
    // The melody type lists are chosen only while the capcodes have melodies of their own.
    for (int k = 0; k < melody_slot_count; ++k)
        set_enabled(QStringLiteral("cboMusicType_%1").arg(k), checked);
}

void EditModel::always_vibrate_clicked()
{
    const bool checked = check(ctl::always_vibrate) == 1;
    store_always_vibrate(t_, checked);
    const QString alert_type_off = menu_box(set_alert_type_entry);
    if (checked) {
        messages_.info(alert_type_disable_message);
        if (value(alert_type_off) != 1) {
            set_value(alert_type_off, 1);
            menu_clicked(set_alert_type_entry, true);
        }
        set_enabled(alert_type_off, false);
    } else {
        messages_.info(alert_type_enable_message);
        set_enabled(alert_type_off, true);
        set_enabled(ctl::chk(ctl::silent_off_alert_disable), value(alert_type_off) != 1);
    }
}

void EditModel::tone_picked(int index)
{
    if (index < 0)
        return;
    store_tone(t_, index);
    tone_index_ = index;
    controls_[tone_list].value = index;
}

// The lists whose entries stand for coded bytes and whose pick has no rule
// beyond its store. False for any other control.
bool EditModel::coded_list_picked(const std::pair<QString, int>& name, int index)
{
    const QString& list = name.first;
    if (list == QLatin1String("cboPersonAlert"))
        store_person_alert(t_, index);
    else if (list == QLatin1String("cboSLC"))
        store_sequential_lockout(t_, index);
    else if (list == QLatin1String("cboLamp"))
        store_lamp(t_, index);
    else if (list == QLatin1String("cboBatLev") && name.second >= 0 && name.second < 3 && index >= 0)
        store_battery_level(t_, name.second, battery_levels[size_t(index)].value, messages_);
    else if (list == QLatin1String("cboLng") && index >= 0)
        select_language(t_, index);
    else
        return list == QLatin1String("cboBatLev") || list == QLatin1String("cboLng");
    return true;
}

// The contrast slider moved: the value goes into the table at once, and
// the preview greys as the pager's screen would. A value off the one last
// loaded makes the contrast the user's own.
void EditModel::slider_moved(const EditAction& action)
{
    if (action.control != QLatin1String("Slider1"))
        throw std::logic_error("no edit rule for slider " + action.control.toStdString());
    if (contrast_slider_changed(t_, action.value, action.baseline))
        out_->user_contrast = true;
    controls_[action.control].value = action.value;
    set_text(QStringLiteral("lblValue"), QString::number(action.value));
    set_grey(QStringLiteral("lblContrast"), contrast_grey_moved(action.value));
}

// ---- mail-drop alerts -----------------------------------------------------------

void EditModel::mail_alert_switched(bool on)
{
    set_mail_alert(t_, on);
    alert_rows_shown(mail_alert_switch_rows(t_, rows_.long_pair));
}

void EditModel::alert_rows_shown(const std::array<bool, capcode_slot_count>& rows)
{
    for (int k = mail_alert_first_slot; k < capcode_slot_count; ++k) {
        set_visible(QStringLiteral("lblAlert_%1").arg(k), rows[size_t(k)]);
        set_visible(QStringLiteral("cboMailAlert_%1").arg(k), rows[size_t(k)]);
    }
}

// The alert lists show the table again; a length no entry stands for
// leaves its list as it was.
void EditModel::mail_alert_values()
{
    for (int k = mail_alert_first_slot; k < capcode_slot_count; ++k)
        if (const auto index = mail_alert_index(t_, k))
            set_value(QStringLiteral("cboMailAlert_%1").arg(k), *index);
}

// The reminder's melody row is offered only with "Reminder Select Tone".
void EditModel::reminder_row_shown()
{
    const bool on = check(ctl::reminder_select_tone) == 1;
    set_enabled(QStringLiteral("lblCapMsc_%1").arg(reminder_slot), on);
    set_visible(QStringLiteral("cboMusicType_%1").arg(reminder_slot), on);
    set_enabled(QStringLiteral("txtUser_%1").arg(reminder_slot), on);
}

// ---- loading ----------------------------------------------------------------------

namespace {

// A bound list's entry as the window loads it, or nullopt when it cannot show the table.
std::optional<int> list_entry(PagerTable& t, int cbo_index, int items)
{
    try {
        return load_list(t, find_bound("cboCtl", cbo_index)->field(), items, 0);
    } catch (const LoadError&) {
        return std::nullopt;
    }
}

} // namespace

void EditModel::load_status_view()
{
    const bool key_lamp = check(ctl::push_key_lamp) == 1;
    set_visible(ctl::chk(ctl::rd_key_switch_alert), key_lamp);
    set_visible(ctl::chk(ctl::rd_key_delete), key_lamp);
    const bool direct = list_entry(t_, ctl::paging_display, 2).value_or(-1) != 0;
    set_visible(ctl::chk(ctl::direct_show_lamp_on), direct);
    set_visible(ctl::chk(ctl::direct_show_until_key), direct);
    set_visible(QStringLiteral("cboLamp"), direct);
    set_visible(ctl::chk(ctl::cap11_enable), list_entry(t_, ctl::music_style, 2).value_or(-1) != 0);

    set_value(QStringLiteral("chkMailAlert"), mail_alert_on(t_) ? 1 : 0);
    alert_rows_shown(mail_alert_loaded_rows(t_));
    mail_alert_values();

    const auto off = read_menu_switches(t_);
    for (int u = 0; u < menu_entry_count; ++u)
        set_value(menu_box(u), off[size_t(u)] ? 1 : 0);
    set_enabled(ctl::chk(ctl::silent_off_alert_disable), !off[set_alert_type_entry]);
    set_enabled(menu_box(set_alert_type_entry), check(ctl::always_vibrate) != 1);
    set_visible(ctl::chk(ctl::cap_priority_modification), !off[cap_on_entry]);

    const bool own_melodies = check(ctl::user_music_type) == 1;
    for (int k = 0; k < melody_slot_count; ++k)
        set_enabled(QStringLiteral("cboMusicType_%1").arg(k), own_melodies);
    set_visible(ctl::chk(ctl::always_vibrate), own_melodies);
    set_visible(ctl::chk(ctl::music_manual_write), own_melodies);

    if (const auto tone = tone_index_of(t_)) {
        set_value(tone_list, *tone);
        tone_index_ = *tone;
    }
    set_visible(tone_list, tone_list_visible(own_melodies, off[set_alert_type_entry]));
    set_enabled(ctl::chk(ctl::out_of_range_repeat), out_of_range_index(t_) != 0);
    reminder_row_shown();

    std::optional<int> reminder = reminder_index(t_);
    if (!reminder) {
        try {
            reminder = load_list(t_, find_bound("cboRDC")->field(), int(reminder_items.size()), 0);
        } catch (const LoadError&) {
        }
    }
    set_visible(QStringLiteral("Picture7"), reminder.value_or(-1) != 0);
}

} // namespace meridia
