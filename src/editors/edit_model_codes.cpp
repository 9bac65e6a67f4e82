// The edit model's rules of the "Freq. & Codes" tab: the switches of the
// capcode rows, "Filter to Maildrop", the pair lengths with what follows a
// change of pairing, and the band list.
#include "capcode_rows.h"
#include "controls.h"
#include "edit_model.h"
#include "frequency.h"
#include "generic_binding.h"
#include "mail_alert.h"
#include "melodies.h"
#include "prompts.h"
#include "source_prompts.h"
#include "table/presets.h"

namespace meridia {

namespace {

QString row_control(const char* name, int k) { return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(k); }

} // namespace

// "En", "Pri" and "Manual" of a row after their bit was stored.
void EditModel::row_check_stored(int index)
{
    for (int k = 0; k < capcode_slot_count; ++k) {
        if (index == en_index(k))
            show_frame(en_clicked(t_, rows_, k));
        else if (index == pri_index(k))
            priority_clicked(t_, rows_.long_pair, k);
        else if (index == manual_index(k))
            manual_clicked(t_, rows_.long_pair, k);
    }
}

void EditModel::message_type_picked(int k)
{
    alert_rows_shown(message_type_clicked(t_, rows_.long_pair, k));
    mail_alert_values();
}

void EditModel::alert_rows_shown(const std::vector<AlertRowVisibility>& rows)
{
    for (const auto& r : rows) {
        set_visible(row_control("lblAlert", r.row), r.visible);
        set_visible(row_control("cboMailAlert", r.row), r.visible);
    }
}

void EditModel::filter_to_maildrop_clicked()
{
    const FilterToMaildropEffect effect = meridia::filter_to_maildrop_clicked(t_, rows_.long_pair, messages_);
    const QString cap2_type = ctl::cbo(ctl::cap2_type);
    if (effect.cap2_alert_rows) {
        set_value(cap2_type, int(MessageType::Personal)); // stored already
        alert_rows_shown(*effect.cap2_alert_rows);
        mail_alert_values();
    }
    set_visible(cap2_type, effect.cap2_type_visible);
}

// ---- capcodes ------------------------------------------------------------------

// Capcode box k was left holding `text`: a good number is stored, a bad one
// is refused with its message and the box takes the focus back.
void EditModel::capcode_typed(int k, const QString& text)
{
    const CapcodeEntry entry = enter_capcode(t_, rows_, k, text, messages_);
    show_capcode_texts();
    if (entry.auto_cap_prompt)
        auto_cap(k);
    if (entry.field_error)
        out_->field_error = true;
    if (entry.frame)
        show_frame(*entry.frame);
    if (entry.refocus) {
        refuse();
        out_->refocus = row_control("txtAddr", k);
    }
}

// "Prompt Control" is "Auto Cap.": the capcode becomes its source prompt,
// centred and stored as if typed there.
void EditModel::auto_cap(int k)
{
    const int i = first_source_prompt + k;
    const QString box = row_control("txtPrompt", i);
    const QString centred =
        align_prompt_text(auto_cap_text(rows_.text[size_t(k)]), prompt_length_limit(i), PromptAlignment::Center);
    out_->prompt_entered = i;
    if (enter_prompt(t_, i, centred, rows_.long_pair, messages_).refocus) {
        set_text(box, centred); // the refused text stays for the user to mend
        out_->field_error = true;
        out_->refocus = box;
    } else {
        out_->prompts_loaded = true;
    }
}

// ---- pair lengths ---------------------------------------------------------------

void EditModel::pair_length_picked(int i, bool to_long)
{
    const PairLengthChange change = change_pair_length(t_, rows_, i, to_long);
    if (!change.changed)
        return;
    show_pairs(change.view);
    show_capcode_texts();
    pair_follow_ups(i, change.copy_prompt_and_melody);
    out_->reload = true;
}

// After a pair's length changed, the even row's settings of the other
// editors are written again under the new pairing, as their controls show
// them; a pair that became long first gets the even row's source prompt
// and melody on its odd row too.
void EditModel::pair_follow_ups(int i, bool joined)
{
    const int even = 2 * i;
    const int source = first_source_prompt + even;
    if (joined) {
        Source_Data(t_, source + 1, read_prompt(t_, source), messages_);
        const QString melody = read_UserMsc(t_)[size_t(even)];
        if (!melody.isEmpty()) // an empty box gets the stored melody back
            User_Data(t_, even + 1, melody);
    }
    if (even >= mail_alert_first_slot)
        if (const auto alert = mail_alert_index(t_, even))
            store_mail_alert(t_, rows_.long_pair, even, *alert);
    try {
        const int shown = load_check(t_, find_bound("chkSource", source)->field());
        meridia::source_enable_clicked(t_, source, shown, rows_.long_pair);
    } catch (const LoadError&) {
        // A box that cannot show its byte has no value to write again.
    }
    if (const auto entry = music_type_index(even, t_.at(melody_slot(even).type)))
        store_music_type(t_, even, *entry);
}

void EditModel::band_picked(int band)
{
    if (band < 0)
        return;
    apply_band_preset(t_, band);
    controls_[QStringLiteral("cboDft")].value = band;
    set_visible(ctl::chk(ctl::frequency_modification), band != 0);
    out_->reload = true;
}

// The frequency box was left: the number is checked against the band the
// list shows (none: every frequency is out of range) and stored.
void EditModel::frequency_typed(const QString& text)
{
    const FreqEntryResult r = enter_frequency(t_, value(QStringLiteral("cboDft")), text);
    if (r.ok)
        return;
    messages_.warning(r.message);
    refuse();
    out_->field_error = true;
    out_->refocus = QStringLiteral("txtFreq");
}

void EditModel::band_shown()
{
    const auto band = band_from_table(t_);
    if (!band)
        return;
    set_visible(ctl::chk(ctl::frequency_modification), *band != 0);
    set_value(QStringLiteral("cboDft"), *band);
}

// ---- what the rows show ---------------------------------------------------------

void EditModel::show_frame(const FrameView& frame)
{
    for (int k = 0; k < capcode_slot_count; ++k) {
        const bool on = frame.row_enabled[size_t(k)];
        for (const char* name : {"Label1", "txtAddr", "Label2"})
            set_enabled(row_control(name, k), on);
        set_enabled(ctl::cbo(type_index(k)), on);
        set_enabled(ctl::chk(en_index(k)), on);
        if (!on)
            set_value(ctl::chk(en_index(k)), 0);
    }
    set_text(QStringLiteral("lblFrame"), frame.caption);
}

void EditModel::show_pairs(const PairLengthView& view)
{
    rows_.long_pair = view.long_pair;
    for (int i = 0; i < capcode_pair_count; ++i) {
        set_value(row_control("cboCapLen", i), view.long_pair[size_t(i)] ? 1 : 0);
        set_visible(row_control("cboCapSht", i), view.row_visible[size_t(2 * i + 1)]);
    }
    for (int k = 0; k < capcode_slot_count; ++k) {
        const bool shown = view.row_visible[size_t(k)];
        for (const char* name : {"Label1", "txtAddr", "Text1", "Label2"})
            set_visible(row_control(name, k), shown);
        for (int index : {en_index(k), pri_index(k), manual_index(k)})
            set_visible(ctl::chk(index), shown);
        set_visible(ctl::cbo(type_index(k)), k == 1 ? view.cap2_type_visible : shown);
        change(row_control("Label1", k)).tooltip = view.tooltip[size_t(k)];
    }
}

void EditModel::show_capcode_texts()
{
    for (int k = 0; k < capcode_slot_count; ++k)
        set_text(row_control("txtAddr", k), rows_.text[size_t(k)]);
}

} // namespace meridia
