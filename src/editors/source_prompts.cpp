/*
 * Builds the source-prompt behaviour (boxes 33-49) on top of the general prompt store. It keeps
 * pairs of boxes equal in text and enable byte, reads the 2-bit prompt mode at 0x32 bits 4-5, and
 * fills automatic capcode prompts. enter_prompt is the common path that auto_cap_prompt feeds
 * centred capcode text into. prompt_control_stored runs after a mode change and either asks for
 * capcodes to be loaded or restores the old mode.
 */
#include "source_prompts.h"

#include "bound_fields.h"
#include "generic_binding.h"

#include <stdexcept>
#include <string>

namespace meridia {

namespace {

constexpr int prompt_control_address = 0x32;
constexpr int prompt_control_bit = 4;

void check_source(int i)
{
    if (!is_source_prompt(i))
        throw std::out_of_range("no source prompt " + std::to_string(i));
}

} // namespace

std::optional<int> linked_source_prompt(int i, const PairLengths& pairs)
{
    check_source(i);
    const int k = i - first_source_prompt;
    // Only even offsets lead a pair, and 49 has no follower. Example: box 37 is offset 4, so
    // pairs[2] decides whether 38 follows it.
    if (i == group_source_prompt || k % 2 != 0 || !pairs[size_t(k / 2)])
        return std::nullopt;
    return i + 1;
}

bool Source_Data(PagerTable& t, int i, const QString& text, Messages& messages)
{
    check_source(i);
    return store_prompt(t, i, text, messages);
}

bool prompt_edited(const PagerTable& t, int i, const QString& text) { return text != read_prompt(t, i); }

PromptEntry enter_prompt(PagerTable& t, int i, const QString& text, const PairLengths& pairs, Messages& messages)
{
    PromptEntry entry;
    if (!store_prompt(t, i, text, messages)) {
        entry.refocus = true;
        return entry;
    }
    entry.stored = true;
    if (is_source_prompt(i))
        if (const auto partner = linked_source_prompt(i, pairs)) {
            // The partner is a source box too, so the same text passes the same length check and
            // its result needs no look.
            Source_Data(t, *partner, text, messages);
            entry.linked = partner;
        }
    return entry;
}

void source_enable_clicked(PagerTable& t, int i, int value, const PairLengths& pairs)
{
    check_source(i);
    const FieldTag tag = find_bound("chkSource", i)->field();
    // When the box has a partner, the same value also goes to the byte right after this box's
    // check byte, which is the partner's.
    store_check(t, tag, value);
    // The partner's check box shows the new byte at the next reload.
    if (linked_source_prompt(i, pairs))
        t.set(tag.address + 1, uint8_t(value));
}

int source_prompt_mode(const PagerTable& t) { return tbl_read_bits(t, prompt_control_address, prompt_control_bit, 2); }

SourceEnableView read_SourcePrompt(int mode, const std::array<int, source_prompt_count>& check_values)
{
    SourceEnableView view;
    if (mode == source_mode_disable)
        return view;
    for (int k = 0; k < source_prompt_count; ++k) {
        view.check_enabled[size_t(k)] = true;
        // A box is editable only where its check value is exactly 1.
        view.box_enabled[size_t(k)] = check_values[size_t(k)] == 1;
    }
    return view;
}

PromptControlAnswer prompt_control_stored(PagerTable& t, int before, Messages& messages)
{
    if (source_prompt_mode(t) != source_mode_auto_cap)
        return PromptControlAnswer::Applied;
    if (messages.ask_yes_no(auto_cap_question, Messages::Icon::None))
        return PromptControlAnswer::LoadCapcodes;
    // Puts back the 2-bit mode held before the change, because the automatic capcodes were
    // declined.
    tbl_write_bits(t, prompt_control_address, prompt_control_bit, before, 2);
    return PromptControlAnswer::Reverted;
}

void clear_manual_write(PagerTable& t) { tbl_write_bits(t, 0x72D, 5, 1, 1); }

QString auto_cap_text(const QString& capcode_text) { return QLatin1Char('<') + capcode_text + QLatin1Char('>'); }

PromptEntry auto_cap_prompt(PagerTable& t, int k, const QString& capcode_text, const PairLengths& pairs,
                            Messages& messages)
{
    if (k < 0 || k >= capcode_slot_count)
        throw std::out_of_range("no capcode row " + std::to_string(k));
    const int i = first_source_prompt + k;
    // Source boxes take 21 characters, so capcode "1234567" becomes "<1234567>", nine characters
    // with six leading spaces, which store_prompt keeps as indent 6.
    const QString centred =
        align_prompt_text(auto_cap_text(capcode_text), prompt_length_limit(i), PromptAlignment::Center);
    return enter_prompt(t, i, centred, pairs, messages);
}

void load_capcodes_as_prompts(PagerTable& t, const CapcodeTexts& capcodes, const PairLengths& pairs,
                              Messages& messages)
{
    // Rows run upward, so a following row's own capcode replaces the copy its pair leader just
    // wrote into it.
    for (int k = 0; k < capcode_slot_count; ++k)
        auto_cap_prompt(t, k, capcodes[size_t(k)], pairs, messages);
}

} // namespace meridia
