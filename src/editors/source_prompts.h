#pragma once
#include "capcode_codec.h"
#include "prompts.h"

#include <array>
#include <optional>

namespace meridia {

// Source prompts 33-48 name the capcode a page came in on, 49 names group
// calls. The two slots of a long capcode are one address to the pager, so
// the even slot's prompt and enable are copied to the odd slot whenever
// they change; the odd slot's own never reach the even one.

// The box that follows source box i: i + 1 for the first box of a pair
// that is joined into a long capcode, else none.
std::optional<int> linked_source_prompt(int i, const PairLengths& pairs);

// Stores source box i, without the pair rule (same check, same message as
// store_prompt).
bool Source_Data(PagerTable& t, int i, const QString& text, Messages& messages);

// Whether the box holds something else than the table's reading of it.
// Only such a box is stored when it loses the focus, so passing through a
// box never rewrites a record that was loaded as it is.
bool prompt_edited(const PagerTable& t, int i, const QString& text);

// Stores box i with its group's rule; a source box of a long pair takes
// its partner with it. The caller reloads every box afterwards.
struct PromptEntry {
    bool stored = false;
    bool refocus = false;          // refused: the focus goes back to the box
    std::optional<int> linked;     // the partner box that got the same text
};
PromptEntry enter_prompt(PagerTable& t, int i, const QString& text, const PairLengths& pairs, Messages& messages);

// chkSource(i) now shows `value` (the generic store has written it): the
// first slot of a long pair gives its partner's enable byte the same value.
// Also runs on its own when a pair is joined, to write the enable again
// under the new pairing.
void source_enable_clicked(PagerTable& t, int i, int value, const PairLengths& pairs);

// "Prompt Control" (bits 4-5 of 0x32): 0 "Forward", 1 "Backward",
// 2 "Auto Cap.", 3 "Disable". The list shows it shifted by the Value of
// "Multiple Source Prompt".
inline constexpr int source_mode_auto_cap = 2;
inline constexpr int source_mode_disable = 3;
int source_prompt_mode(const PagerTable& t);

// What the source tab lets the user touch: nothing in "Disable" mode;
// otherwise every check box, and a box only while its check box is on.
struct SourceEnableView {
    std::array<bool, source_prompt_count> check_enabled{};
    std::array<bool, source_prompt_count> box_enabled{};
};
SourceEnableView read_SourcePrompt(int mode, const std::array<int, source_prompt_count>& check_values);

inline const QString auto_cap_question =
    QStringLiteral("The setting will load capcodes as prompts ! \r\nAre you sure load capcodes ?");

// After the generic store of "Prompt Control"; `before` is the mode the
// table held until then. Picking "Auto Cap." asks first: No puts `before`
// back into the table.
enum class PromptControlAnswer { Applied, LoadCapcodes, Reverted };
PromptControlAnswer prompt_control_stored(PagerTable& t, int before, Messages& messages);

// Without source prompts there is nothing to write by hand: "Manual Write"
// (chkCtl(46), 0x72D bit 5 inverted) goes off.
void clear_manual_write(PagerTable& t);

// "Auto Cap.": source box 33 + k becomes "<capcode>", centred and stored
// as if it had been typed (with the pair rule).
QString auto_cap_text(const QString& capcode_text);
PromptEntry auto_cap_prompt(PagerTable& t, int k, const QString& capcode_text, const PairLengths& pairs,
                            Messages& messages);
void load_capcodes_as_prompts(PagerTable& t, const CapcodeTexts& capcodes, const PairLengths& pairs,
                              Messages& messages);

} // namespace meridia
