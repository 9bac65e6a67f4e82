/*
 * Reads and writes the three filter match words: a length byte plus up to 20 single-byte
 * characters, at addresses fixed per word in filter_words. Every entry point looks the word up
 * through filter_word, which throws out_of_range outside 0-2. Reads cap the length byte at 20
 * before touching characters.
 */
#include "capcode_filter.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace meridia {

namespace {

struct FilterWord {
    int length_address;
    int first_char_address;
};

// Word 3's characters start at 0x816, 20 bytes after word 2's at 0x802, so a full word 2 ends just
// before them.
constexpr std::array<FilterWord, filter_word_count> filter_words{{
    {0x742, 0x743},
    {0x800, 0x802},
    {0x801, 0x816},
}};

const FilterWord& filter_word(int j)
{
    if (j < 0 || j >= filter_word_count)
        throw std::out_of_range("filter word " + std::to_string(j));
    return filter_words[j];
}

} // namespace

QString read_filter_word(const PagerTable& t, int j)
{
    const FilterWord& w = filter_word(j);
    const int length = std::min<int>(t.at(w.length_address), filter_word_max_length);
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(t.at(w.first_char_address + i));
    return text;
}

void store_filter_word(PagerTable& t, int j, const QString& text)
{
    const FilterWord& w = filter_word(j);
    const QString word = text.left(filter_word_max_length);
    t.set(w.length_address, uint8_t(word.size()));
    for (int i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        t.set(w.first_char_address + i, c <= 0xFF ? uint8_t(c) : uint8_t('?'));
    }
}

Footprint filter_word_footprint(const PagerTable& t, int j)
{
    const FilterWord& w = filter_word(j);
    const int length = std::min<int>(t.at(w.length_address), filter_word_max_length);
    return Footprint().bytes(w.length_address, 1).bytes(w.first_char_address, length);
}

QString filter_length_caption(const QString& text)
{
    // For example, "abc" gives "3".
    return text.isEmpty() ? QStringLiteral("Disable") : QString::number(text.size());
}

} // namespace meridia
