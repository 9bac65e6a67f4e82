#include "prompts.h"

#include "table/factory.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace meridia {

namespace {

// A record: the indent in bits 0-3 of its first byte (the attribute above
// it), the length, then the characters.
constexpr int indent_bits = 4;
constexpr int indent_max = (1 << indent_bits) - 1;
constexpr int length_offset = 1;
constexpr int text_offset = 2;
constexpr int source_prompt_address = 0x400;

// Boxes outside the language block and the source prompts: the pager keeps
// these records wherever its memory had room, not always 20 bytes apart.
struct PlacedPrompt {
    int box;
    int address;
};
constexpr std::array<PlacedPrompt, 12> placed_prompts{{
    {29, 0x598}, {30, 0x5AC}, {31, 0x5C1}, {32, 0x5D6}, {50, 0x701}, {51, 0x716},
    {52, 0x72E}, {68, 0x5EA}, {69, 0x785}, {70, 0x7AD}, {71, 0x799}, {72, 0x7C1},
}};

constexpr auto all_boxes = [] {
    std::array<int, 58> boxes{};
    int n = 0;
    for (int i = 0; i <= 52; ++i)
        boxes[n++] = i;
    for (int i = 68; i <= 72; ++i)
        boxes[n++] = i;
    return boxes;
}();

bool is_alert_mode(int i) { return i == 14 || i == 15 || i == 26 || i == 32 || (i >= 50 && i <= 52); }

void check_box(int i)
{
    if (!is_prompt_box(i))
        throw std::out_of_range("no prompt box " + std::to_string(i));
}

int leading_spaces(const QString& text)
{
    int n = 0;
    while (n < text.size() && text[n] == QLatin1Char(' '))
        ++n;
    return n;
}

// Only blanks count as the spaces of a prompt; a tab typed into a box is a
// character like any other.
QString trim_spaces(const QString& text)
{
    const int first = leading_spaces(text);
    int last = int(text.size());
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// A character with no single-byte code is stored as "?", as the filter
// words store it.
uint8_t ansi_code(QChar c)
{
    const char16_t u = c.unicode();
    return u <= 0xFF ? uint8_t(u) : uint8_t('?');
}

void write_record(PagerTable& t, int address, int indent, const QString& body)
{
    tbl_write_bits(t, address, 0, indent, indent_bits);
    t.set(address + length_offset, uint8_t(body.size()));
    for (int k = 0; k < body.size(); ++k)
        t.set(address + text_offset + k, ansi_code(body[k]));
}

} // namespace

PromptRecord read_record(const PagerTable& t, int address)
{
    PromptRecord r;
    r.attr = t.at(address) >> indent_bits;
    r.indent = t.at(address) & indent_max;
    const int length = std::min<int>(t.at(address + length_offset), prompt_text_max);
    for (int k = 0; k < length; ++k)
        r.text.append(char(t.at(address + text_offset + k)));
    return r;
}

Footprint prompt_footprint(const PagerTable& t, int i)
{
    const int address = prompt_address(i);
    const int length = std::min<int>(t.at(address + length_offset), prompt_text_max);
    return Footprint()
        .bits(address, 0, indent_bits)
        .bytes(address + length_offset, 1)
        .bytes(address + text_offset, length);
}

std::span<const int> prompt_boxes() { return all_boxes; }

bool is_prompt_box(int i) { return (i >= 0 && i <= 52) || (i >= 68 && i <= 72); }

bool is_source_prompt(int i) { return i >= first_source_prompt && i <= group_source_prompt; }

PromptGroup prompt_group(int i)
{
    check_box(i);
    if (is_source_prompt(i))
        return PromptGroup::Source;
    return is_alert_mode(i) ? PromptGroup::AlertMode : PromptGroup::Plain;
}

int prompt_bias(PromptGroup group)
{
    switch (group) {
    case PromptGroup::Plain: return 1;
    case PromptGroup::AlertMode: return 3;
    case PromptGroup::Source: return 0;
    }
    return 0;
}

QString prompt_label(int i)
{
    static const char* const labels[] = {
        "Power Up Logo",       "NO PAGES ------->",   "UP OR ESCAPE --->",   "MESSAGE LOCK --->",
        "MESSAGE UNLOCK ->",   "MESSAGE ERASE -->",   "MESSAGE ERASE ALL",   "MOVE TO MEMO --->",
        "SET SCROLL ----->",   "SET TIME ------->",   "SET ALARM ------>",   "SET ALERT ------>",
        "PAGER OFF ------>",   "TONY ONLY ------>",   "SLEEP ------------>", "VIBRATE ---------->",
        "PAGER OFF ? ---->",   "MESSAGE ERASE ? >",   "MESSAGE ERASE ALL ?", "TIME  SET -------->",
        "ALARM  SET ------->", "SCROLL SET ------->", "AUTO SLEEP SET --->", "ON     OFF SET --->",
        "MESSAGE AREA ----->", "MAIL DROP AREA --->", "BEEP THEN VIBRATE >", "ZOOM IN ---------->",
        "ZOOM OUT --------->", "SET CAPCODE ---->",   "CAPCODE SET ---->",   "OUT OF RANGE --->",
        "BEEP AND VIBRATE ->",
    };
    check_box(i);
    if (i <= 32)
        return QString::fromLatin1(labels[i]);
    switch (i) {
    case 50: return QStringLiteral("FLASH ONLY-------->");
    case 51: return QStringLiteral("DISCRETE BEEP----->");
    case 52: return QStringLiteral("BEEPING ---------->");
    case 68: return QStringLiteral("CHARGING---------->");
    case 69: return QStringLiteral("KEY LOCKED ----->");
    case 70: return QStringLiteral("KEY LOCKED ? --->");
    case 71: return QStringLiteral("KEY UNLOCKED ? --->");
    case 72: return QStringLiteral("COMPLETELY SILENT?>");
    default: return {};
    }
}

QString source_prompt_tag(int i)
{
    if (!is_source_prompt(i))
        throw std::out_of_range("no source prompt " + std::to_string(i));
    return QStringLiteral("&H%1,0").arg(QString::number(prompt_address(i), 16).toUpper());
}

int prompt_address(int i)
{
    check_box(i);
    if (i < language_prompt_count)
        return prompt_set_address + prompt_record_size * i;
    if (is_source_prompt(i))
        return source_prompt_address + prompt_record_size * (i - first_source_prompt);
    for (const auto& p : placed_prompts)
        if (p.box == i)
            return p.address;
    throw std::out_of_range("no prompt box " + std::to_string(i));
}

int prompt_length_limit(int i, bool large_logo)
{
    if (i == power_up_prompt)
        return large_logo ? 15 : 20;
    switch (prompt_group(i)) {
    case PromptGroup::Plain: return 20;
    case PromptGroup::AlertMode: return 18;
    case PromptGroup::Source: return 21;
    }
    return 20;
}

QString read_prompt(const PagerTable& t, int i)
{
    const PromptRecord r = read_record(t, prompt_address(i));
    // Indent 0 means no leading spaces in every group; an alert-mode indent
    // of 1 or 2 (never written by this editor) shows none either.
    const int spaces = r.indent == 0 ? 0 : std::max(0, r.indent - prompt_bias(prompt_group(i)));
    return QString(spaces, QLatin1Char(' ')) + QString::fromLatin1(r.text);
}

bool store_prompt(PagerTable& t, int i, const QString& text, Messages& messages)
{
    const PromptGroup group = prompt_group(i);
    int spaces = leading_spaces(text);
    if (text.size() - spaces > prompt_text_max) {
        messages.info(prompt_too_long_message);
        return false;
    }

    QString body = trim_spaces(text);
    int indent;
    if (group == PromptGroup::Source) {
        // A source prompt cannot be indented beyond 15 either; the spaces
        // it asks for beyond that move behind the text, so the text keeps
        // the place the user gave it on the pager's right edge. The tail
        // never runs past the record's 18 characters.
        if (spaces > indent_max) {
            body += QString(spaces - indent_max, QLatin1Char(' '));
            body.truncate(prompt_text_max);
            spaces = indent_max;
        }
        indent = spaces;
    } else {
        indent = std::min(spaces + prompt_bias(group), indent_max);
    }
    if (body.isEmpty())
        body = QStringLiteral(" ");
    write_record(t, prompt_address(i), indent, body);
    return true;
}

QString align_prompt_text(const QString& text, int limit, PromptAlignment alignment)
{
    const QString body = trim_spaces(text);
    const int room = std::max(0, limit - int(body.size()));
    switch (alignment) {
    case PromptAlignment::Left: return body;
    case PromptAlignment::Center: return QString(room / 2, QLatin1Char(' ')) + body;
    case PromptAlignment::Right: return QString(room, QLatin1Char(' ')) + body;
    }
    return body;
}

bool load_default_prompt(PagerTable& t, int i)
{
    if (i < 0 || i >= language_prompt_count)
        return false;
    // The record goes back byte for byte, filler included; it is not
    // stored again through the box, which would drop the trailing blanks
    // of the power-up text and turn the indent 0 of box 13 into 1.
    const PromptSet& english = factory_prompt_sets[0];
    const int from = prompt_record_size * i;
    for (int k = 0; k < prompt_record_size; ++k)
        t.set(prompt_address(i) + k, english[size_t(from + k)]);
    return true;
}

} // namespace meridia
