// The edit model: the actions it takes, the bound controls' stores and the
// bookkeeping of what the governed controls show.
#include "edit_model.h"
#include "alerts.h"
#include "controls.h"
#include "capcode_filter.h"
#include "contrast.h"
#include "generic_binding.h"
#include "logo_language.h"
#include "mail_alert.h"
#include "pager_menu.h"

#include <stdexcept>

namespace meridia {

namespace {

// "chkCtl_35" -> ("chkCtl", 35); "cboRDC" -> ("cboRDC", -1).
std::pair<QString, int> split_name(const QString& name)
{
    // Splits at the last underscore, so "chkCtl_35" gives cut 6 and index 35; no underscore, or a
    // non-numeric suffix ("cboCtl_", "Slider_x"), returns the whole name with -1.
    const qsizetype cut = name.lastIndexOf(QLatin1Char('_'));
    bool ok = false;
    const int index = cut < 0 ? -1 : name.mid(cut + 1).toInt(&ok);
    if (!ok)
        return {name, -1};
    return {name.left(cut), index};
}

// The index in `name` after `array`, or -1 when it names another control.
int index_in(const std::pair<QString, int>& name, const char* array)
{
    // A matching prefix without a numeric suffix also yields -1, which the callers' i >= 0 tests
    // reject.
    return name.first == QLatin1String(array) ? name.second : -1;
}

} // namespace

EditModel::EditModel(PagerTable& table, Messages& messages) : t_(table), messages_(messages) {}

// ---- actions ----------------------------------------------------------------

// Runs `rules` with the result they fill; the result is closed whether or
// not a rule throws.
template <typename Rules>
EditResult EditModel::building(Rules&& rules)
{
    EditResult result;
    // Every set_* call records into *out_, so rules may change controls only while this points at
    // a live result.
    out_ = &result;
    struct Close {
        EditResult*& out;
        // Runs on return and on a throw, so a later change() throws logic_error instead of writing
        // into a dead local.
        ~Close() { out = nullptr; }
    } close{out_};
    rules();
    return result;
}

EditResult EditModel::apply(const EditAction& action)
{
    return building([&] { run(action); });
}

void EditModel::run(const EditAction& action)
{
    const auto name = split_name(action.control);
    const std::string array = name.first.toStdString();
    const bool is_check = action.kind == EditAction::Kind::Check;
    // Text, slider and button actions are told apart by kind first; checks and list picks are then
    // matched by control name.
    if (action.kind == EditAction::Kind::Text) {
        text_entered(action.control, action.text);
    } else if (action.kind == EditAction::Kind::Slider) {
        slider_moved(action);
    } else if (action.kind == EditAction::Kind::Button) {
        prompt_button(name.first, action.value, action.text);
    } else if (const BoundControl* decl = find_bound(array, name.second)) {
        if (is_check)
            bound_check(*decl, action.value);
        else
            bound_list(*decl, action.value);
    } else if (const int t = index_in(name, "chkMenu"); is_check && t >= 0 && t < menu_entry_count) {
        set_value(action.control, action.value);
        menu_clicked(t, action.value == 1);
    } else if (!is_check && action.control == QLatin1String("cboTone")) {
        tone_picked(action.value);
    } else if (is_check && action.control == QLatin1String("chkMailAlert")) {
        mail_alert_switched(action.value == 1);
    } else if (const int i = index_in(name, "cboCapLen"); !is_check && i >= 0 && i < capcode_pair_count) {
        pair_length_picked(i, action.value == 1);
    } else if (const int k = index_in(name, "cboMailAlert"); !is_check && k >= mail_alert_first_slot) {
        store_mail_alert(t_, rows_.long_pair, k, action.value);
    } else if (!is_check && action.control == QLatin1String("cboORA")) {
        store_out_of_range(t_, action.value);
        // The repeat box is usable only while the out-of-range alert entry is not 0.
        set_enabled(ctl::chk(ctl::out_of_range_repeat), action.value != 0);
    } else if (!is_check && action.control == QLatin1String("cboDft")) {
        band_picked(action.value);
    } else if (!is_check && coded_list_picked(name, action.value)) {
        // stored by the list's own rule
    } else if (const int slot = index_in(name, "cboMusicType"); !is_check && slot >= 0) {
        music_type_picked(slot, action.value);
    } else {
        // A control that no rule matches is a wiring error, reported by throwing rather than
        // ignored.
        throw std::logic_error("no edit rule for control " + action.control.toStdString());
    }
}

// A text box was left (or, for the pager password, typed in).
void EditModel::text_entered(const QString& control, const QString& text)
{
    const auto name = split_name(control);
    // Only capcode boxes are bounded by the slot count; the other boxes pass any non-negative
    // index to their rules.
    if (const int k = index_in(name, "txtAddr"); k >= 0 && k < capcode_slot_count)
        capcode_typed(k, text);
    else if (const int i = index_in(name, "txtPrompt"); i >= 0)
        prompt_typed(i, text);
    else if (const int slot = index_in(name, "txtUser"); slot >= 0)
        melody_typed(slot, text);
    else if (control == QLatin1String("txtFreq"))
        frequency_typed(text);
    else if (const int j = index_in(name, "txtFilter"); j >= 0)
        store_filter_word(t_, j, text);
    else if (control == QLatin1String("txtPass"))
        password_typed(text);
    else if (control == QLatin1String("txtPass1"))
        rw_password_typed(text);
    else
        throw std::logic_error("no edit rule for box " + control.toStdString());
}

void EditModel::bound_check(const BoundControl& decl, int value)
{
    // Source enables skip the generic store; their rule gets the raw state.
    if (decl.array == "chkSource") {
        source_enable_clicked(decl.index, value);
        return;
    }
    // The store comes first because check_stored reads the box back through check(), which reads
    // the table.
    store_check(t_, decl.field(), value);
    if (decl.array == "chkCtl")
        check_stored(decl.index);
}

void EditModel::bound_list(const BoundControl& decl, int index)
{
    // A list with no entry selected reports -1: nothing is stored and no follow-up runs.
    if (index < 0)
        return;
    // The reminder list and the logo list store through their own rules.
    if (decl.array == "cboCtl")
        store_list(t_, decl.field(), index, check(ctl::multiple_source_prompt));
    list_stored(decl, index);
}

// A box the rules check or clear for the user: the box shows it, and when
// that changes its state its own click follows.
void EditModel::cascade_check(int index, int value)
{
    // The box always shows the value, but only a real change of the stored state is stored and
    // clicked, so a box already in that state starts no second cascade.
    set_value(ctl::chk(index), value);
    if (check(index) == value)
        return;
    store_check(t_, find_bound("chkCtl", index)->field(), value);
    check_stored(index);
}

void EditModel::check_stored(int index)
{
    // Each case refreshes what depends on its box; every other chkCtl goes to the capcode rows'
    // rule.
    switch (index) {
    case ctl::time_auto_update:
        store_time_auto_update_marker(t_, check(index) == 1);
        return;
    case ctl::push_key_lamp: {
        const bool on = check(index) == 1;
        store_key_lamp_marker(t_, on);
        set_visible(ctl::chk(ctl::rd_key_switch_alert), on);
        set_visible(ctl::chk(ctl::rd_key_delete), on);
        return;
    }
    // Both boxes change what the alert-type menu entry shows, so both refresh the same icon.
    case ctl::silent_off_alert_disable:
    case ctl::alert_volume_off:
        menu_icon(set_alert_type_entry);
        return;
    case ctl::user_music_type:
        user_music_type_clicked();
        return;
    case ctl::always_vibrate:
        always_vibrate_clicked();
        return;
    case ctl::filter_to_maildrop:
        filter_to_maildrop_clicked();
        return;
    case ctl::reminder_select_tone:
        reminder_row_shown();
        return;
    case ctl::multiple_source_prompt:
        prompt_control_list_shown();
        return;
    default:
        row_check_stored(index);
        return;
    }
}

void EditModel::list_stored(const BoundControl& decl, int index)
{
    if (decl.array == "cboRDC") {
        // Only the reminder's own bytes change; its bits in 0x3C are the load's fallback.
        store_reminder(t_, index);
        // The reminder's picture shows for any entry but the first.
        set_visible(QStringLiteral("Picture7"), index != 0);
    } else if (decl.array == "cboCtl" && decl.index == ctl::paging_display) {
        // Entry 1 is "Direct"; only then are the lamp and until-key boxes and cboLamp shown.
        const bool direct = index == 1;
        set_visible(ctl::chk(ctl::direct_show_lamp_on), direct);
        set_visible(ctl::chk(ctl::direct_show_until_key), direct);
        set_visible(QStringLiteral("cboLamp"), direct);
    } else if (decl.array == "cbologo") {
        store_logo_font(t_, decl.field(), index);
        // Written only to the model's memory, with no ControlChange, so the view's list stays as
        // the user set it.
        controls_[QStringLiteral("cbologo")].value = index; // the power-up prompt's width follows it
    } else if (decl.array == "cboCtl" && decl.index == ctl::prompt_control) {
        prompt_control_picked();
    } else if (decl.array == "cboCtl" && decl.index >= type_index(0) && decl.index < type_index(capcode_slot_count)) {
        message_type_picked(decl.index - type_index(0));
    }
}

// ---- loading ------------------------------------------------------------------

EditResult EditModel::load_view()
{
    return building([this] {
        // rows_.text is replaced wholesale, dropping any rejected entry a box still held.
        rows_.text = read_dftaddr(t_, rows_.long_pair);
        show_capcode_texts();
        load_status_view();
        load_prompt_view();
    });
}

EditResult EditModel::read_pairs()
{
    return building([&] { show_pairs(read_CapLen(t_)); });
}

EditResult EditModel::read_band()
{
    return building([&] { band_shown(); });
}

EditResult EditModel::frame_shown(const FrameView& frame)
{
    return building([&] { show_frame(frame); });
}

EditResult EditModel::source_prompts_loaded()
{
    return building([this] { source_enables_loaded(); });
}

EditResult EditModel::contrast_loaded(int baseline)
{
    // With baseline 4 the preview grey is 5 x 4 = 20.
    return building([&] { set_grey(QStringLiteral("lblContrast"), contrast_grey_loaded(baseline)); });
}

// ---- the governed controls ----------------------------------------------------

int EditModel::check(int index) const
{
    // The state comes from the table, not from controls_; an index with no bound field reads as 0.
    const BoundControl* decl = find_bound("chkCtl", index);
    return decl ? load_check(t_, decl->field()) : 0;
}

// Controls the rules never touched read as the default state: value -1, visible and enabled.
int EditModel::value(const QString& control) const { return controls_.value(control).value; }
bool EditModel::visible(const QString& control) const { return controls_.value(control).visible; }
bool EditModel::enabled(const QString& control) const { return controls_.value(control).enabled; }

ControlChange& EditModel::change(const QString& control)
{
    if (!out_)
        throw std::logic_error("a control changed outside an action");
    // Consecutive changes of one control are one change.
    if (out_->changes.empty() || out_->changes.back().control != control) {
        // Changing A, then B, then A again records three entries, applied in that order.
        ControlChange c;
        c.control = control;
        out_->changes.push_back(std::move(c));
    }
    return out_->changes.back();
}

void EditModel::set_value(const QString& control, int v)
{
    // Value, visibility and enabled state are also kept in controls_, so later rules can read what
    // the view now shows.
    controls_[control].value = v;
    change(control).value = v;
}

void EditModel::set_visible(const QString& control, bool on)
{
    controls_[control].visible = on;
    change(control).visible = on;
}

void EditModel::set_enabled(const QString& control, bool on)
{
    controls_[control].enabled = on;
    change(control).enabled = on;
}

// Texts and greys go only into the result; the model keeps no memory of them.
void EditModel::set_text(const QString& control, const QString& text) { change(control).text = text; }

void EditModel::set_grey(const QString& control, int grey) { change(control).grey = grey; }

void EditModel::refuse(const QString& why)
{
    // Any refusal marks the whole action, and the first reason given is the one kept.
    out_->refused = true;
    if (out_->refusal.isEmpty())
        out_->refusal = why;
}

} // namespace meridia
