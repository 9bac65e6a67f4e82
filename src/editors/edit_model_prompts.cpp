// The edit model's rules of the text tabs: the prompt boxes, "Prompt
// Control" with the "Manual Write" switch that follows it and the source
// prompt enables, the alignment and "Load Default" buttons; the melody
// types and melodies; and the two passwords.
#include "coded_list.h"
#include "controls.h"
#include "edit_model.h"
#include "generic_binding.h"
#include "logo_language.h"
#include "melodies.h"
#include "passwords.h"
#include "prompts.h"
#include "source_prompts.h"

#include <stdexcept>
#include <string>

namespace meridia {

namespace {

QString source_enable(int i) { return QStringLiteral("chkSource_%1").arg(i); }

} // namespace

// "Prompt Control" after its store. "Auto Cap." asks first; without a Yes
// the old mode goes back into the table and the list.
void EditModel::prompt_control_picked()
{
    const int before = source_mode_before_;
    switch (prompt_control_stored(t_, before, messages_)) {
    case PromptControlAnswer::Reverted: {
        const int index = before - check(ctl::multiple_source_prompt);
        if (index >= 0 && index < int(prompt_control_list(t_).items.size()))
            set_value(ctl::cbo(ctl::prompt_control), index);
        refuse(QStringLiteral("not changed: the question was answered No"));
        return;
    }
    case PromptControlAnswer::LoadCapcodes:
        load_capcodes_as_prompts(t_, rows_.text, rows_.long_pair, messages_);
        out_->prompts_loaded = true;
        break;
    case PromptControlAnswer::Applied:
        break;
    }
    load_prompt_view();
    if (source_prompt_mode(t_) == source_mode_disable) {
        set_value(ctl::chk(ctl::source_manual_write), 0);
        clear_manual_write(t_);
    }
    source_prompts_usable();
}

// "Multiple Source Prompt" decides whether the "Prompt Control" list offers
// "Forward", and with it where each entry stores. The list follows the box
// at once, so an entry picked next is the entry stored; the mode held in
// the table shows where the new list has it, or nowhere ("Forward" without
// its entry).
void EditModel::prompt_control_list_shown()
{
    const PromptControlList pc = prompt_control_list(t_);
    const QString list = ctl::cbo(ctl::prompt_control);
    change(list).items = item_texts(pc.items);
    int index = -1;
    try {
        PagerTable shown = t_;
        index = load_list(shown, find_bound("cboCtl", ctl::prompt_control)->field(), int(pc.items.size()),
                          pc.list_offset);
    } catch (const LoadError&) {
    }
    set_value(list, index);
}

// chkSource(index) now shows `value`. A click never leaves a box greyed
// (only a loaded enable byte of 2 shows so): it goes on to "checked".
void EditModel::source_enable_clicked(int index, int value)
{
    const QString box = source_enable(index);
    if (value == 2) {
        value = 1;
        set_value(box, value);
    }
    controls_[box].value = value;
    store_check(t_, find_bound("chkSource", index)->field(), value);
    meridia::source_enable_clicked(t_, index, value, rows_.long_pair);
    const bool usable = value == 1 && source_prompt_mode(t_) != source_mode_disable;
    set_enabled(QStringLiteral("txtPrompt_%1").arg(index), usable);
}

// The enables and boxes the user may touch: none while "Prompt Control" is
// "Disable"; otherwise every enable, and a box while its enable shows
// checked. An enable shows what the last load or its own click left: the
// partner of a long pair's first box follows that click in the table only.
void EditModel::source_prompts_usable()
{
    std::array<int, source_prompt_count> shown{};
    for (int k = 0; k < source_prompt_count; ++k)
        shown[size_t(k)] = value(source_enable(first_source_prompt + k));
    const SourceEnableView view = read_SourcePrompt(source_prompt_mode(t_), shown);
    for (int k = 0; k < source_prompt_count; ++k) {
        const int i = first_source_prompt + k;
        set_enabled(source_enable(i), view.check_enabled[size_t(k)]);
        set_enabled(QStringLiteral("txtPrompt_%1").arg(i), view.box_enabled[size_t(k)]);
    }
}

// The enables now show the table.
void EditModel::source_enables_loaded()
{
    for (int i = first_source_prompt; i <= group_source_prompt; ++i)
        controls_[source_enable(i)].value = load_check(t_, find_bound("chkSource", i)->field());
    source_prompts_usable();
}

// cboMusicType(slot) picked `entry`; the melody box is shown only for "User".
void EditModel::music_type_picked(int slot, int entry)
{
    if (slot >= melody_slot_count || entry < 0)
        return;
    store_music_type(t_, slot, entry);
    set_visible(QStringLiteral("txtUser_%1").arg(slot), entry == User);
}

// Prompt box i was left holding `text`; a refused text stays in its box,
// which takes the focus back.
void EditModel::prompt_typed(int i, const QString& text)
{
    if (enter_prompt(t_, i, text, rows_.long_pair, messages_).refocus) {
        refuse();
        out_->field_error = true;
        out_->refocus = QStringLiteral("txtPrompt_%1").arg(i);
        return;
    }
    out_->prompts_loaded = true;
}

// A prompt button acting on box i, which holds `text`. "Load Default"
// ("optDefault_n") puts the box's factory record back; an alignment button
// ("optLeft_n", "optCenter_n", "optRight_n") lines the text up in the
// box's width (the power-up prompt's follows the logo font the list shows)
// and stores it as if typed.
void EditModel::prompt_button(const QString& button, int i, const QString& text)
{
    if (!is_prompt_box(i))
        throw std::logic_error("no prompt box " + std::to_string(i) + " for " + button.toStdString());
    if (button == QLatin1String("optDefault")) {
        if (load_default_prompt(t_, i))
            out_->prompts_loaded = true;
        return;
    }
    static const std::pair<const char*, PromptAlignment> alignments[] = {
        {"optLeft", PromptAlignment::Left}, {"optCenter", PromptAlignment::Center}, {"optRight", PromptAlignment::Right}};
    for (const auto& [name, alignment] : alignments) {
        if (button != QLatin1String(name))
            continue;
        const bool large_logo = logo_font_view(value(QStringLiteral("cbologo"))).bold;
        const QString aligned = align_prompt_text(text, prompt_length_limit(i, large_logo), alignment);
        set_text(QStringLiteral("txtPrompt_%1").arg(i), aligned);
        prompt_typed(i, aligned);
        return;
    }
    throw std::logic_error("no edit rule for button " + button.toStdString());
}

// Melody box `slot` was left holding `text`; an emptied box gets the
// stored melody back.
void EditModel::melody_typed(int slot, const QString& text)
{
    if (slot >= melody_slot_count)
        return;
    const QString box = QStringLiteral("txtUser_%1").arg(slot);
    set_text(box, text.isEmpty() ? read_UserMsc(t_)[size_t(slot)] : User_Data(t_, slot, text));
}

// The pager password is checked at each key; a refused one shows the
// stored password again and the box keeps the focus.
void EditModel::password_typed(const QString& text)
{
    if (!pass_key_up(t_, text, messages_)) {
        refuse();
        out_->refocus = QStringLiteral("txtPass");
    }
}

void EditModel::rw_password_typed(const QString& text)
{
    if (!store_pass1(t_, text, messages_))
        refuse();
}

void EditModel::load_prompt_view()
{
    source_mode_before_ = source_prompt_mode(t_);
    set_visible(ctl::chk(ctl::source_manual_write), source_mode_before_ != source_mode_disable);
}

} // namespace meridia
