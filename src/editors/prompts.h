#pragma once
#include "core/messages.h"
#include "footprint.h"
#include "table/pager_table.h"

#include <QByteArray>
#include <QString>
#include <span>

namespace meridia {

// The display prompts of the pager: one 20-byte record per text,
//   byte 0   bits 0-3 indent (leading spaces plus the group's bias),
//            bits 4-7 attribute, which no editor operation changes
//   byte 1   length of the text
//   byte 2.. one byte per character (the ANSI code), then filler that is
//            never read and never written.
// Boxes 0-28 follow each other from 0x100 (the language block), the source
// prompts 33-49 from 0x400; the others sit wherever the pager keeps them.
inline constexpr int prompt_record_size = 20;
inline constexpr int prompt_text_max = 18;
inline constexpr int language_prompt_count = 29; // boxes 0-28, with a factory record
inline constexpr int first_source_prompt = 33;
inline constexpr int group_source_prompt = 49;
inline constexpr int source_prompt_count = 17;
inline constexpr int power_up_prompt = 0;

inline const QString prompt_too_long_message = QStringLiteral("Can not exceed 18 characters exclude left space!");

// The group decides the bias of the indent and the width of the box.
enum class PromptGroup { Plain, AlertMode, Source };

struct PromptRecord {
    int attr = 0;
    int indent = 0;
    QByteArray text; // at most the 18 characters a record has room for
};

PromptRecord read_record(const PagerTable& t, int address);

// Every prompt box, in the order the window loads them: 0-52, 68-72.
std::span<const int> prompt_boxes();
bool is_prompt_box(int i);
bool is_source_prompt(int i);
PromptGroup prompt_group(int i);
int prompt_bias(PromptGroup group);
QString prompt_label(int i); // the caption of lblPrompt(i); source boxes have none

// A source box carries its record's address as its tag, "&H400,0".."&H540,0".
QString source_prompt_tag(int i);
int prompt_address(int i);

// The number of characters the box takes while typing: 20 for plain
// prompts, 18 for alert modes, 21 for source prompts; the power-up prompt
// takes 15 in the large logo font and 20 in the small one.
int prompt_length_limit(int i, bool large_logo = false);

// The box text for record i: its leading spaces, then its characters. A
// length beyond the 18 characters a record has room for (erased memory
// reads 0xFF) shows only those 18, never the bytes of the next record.
QString read_prompt(const PagerTable& t, int i);
// What box i shows of its record: the indent, the length and the characters
// the length counts (the attribute and the filler behind the text are not
// shown).
Footprint prompt_footprint(const PagerTable& t, int i);

// Stores a plain or alert-mode box, or a source box without its pair rule.
// A text longer than 18 characters after its leading spaces is refused with
// the message; the table is then unchanged and the caller puts the focus
// back into the box. Returns whether it was stored.
bool store_prompt(PagerTable& t, int i, const QString& text, Messages& messages);

enum class PromptAlignment { Left, Center, Right };

// The text an alignment button puts into a box of `limit` characters: the
// text without its outer spaces, preceded by no, half or all of the spaces
// the box has room for.
QString align_prompt_text(const QString& text, int limit, PromptAlignment alignment);

// "Load Default": the English factory record of box i. Boxes without one
// (29 and up) leave the table as it is and give false.
bool load_default_prompt(PagerTable& t, int i);

} // namespace meridia
