#pragma once
#include "footprint.h"
#include "table/pager_table.h"

#include <QString>

namespace meridia {

// The three filter match words (txtFilter(0..2)): a length byte and up to
// 20 single-byte characters each. The words are not laid out alike: word 1
// has its length just before its characters, words 2 and 3 share a pair of
// length bytes at 0x800/0x801 ahead of both character blocks.
inline constexpr int filter_word_count = 3;
inline constexpr int filter_word_max_length = 20;

// The word as its box shows it. A length byte above 20 (erased memory reads
// 0xFF) shows the 20 characters the word has room for, so the box never
// reaches into the bytes that follow the word.
QString read_filter_word(const PagerTable& t, int j);

// Stores the text (at most 20 characters) and its length; characters that
// have no single-byte code become "?". Bytes after the word keep what they
// held.
void store_filter_word(PagerTable& t, int j, const QString& text);

// What box j shows: the length byte and the characters it counts.
Footprint filter_word_footprint(const PagerTable& t, int j);

// lblLeng(j) for the text in the box: its length, or "Disable" when empty.
QString filter_length_caption(const QString& text);

} // namespace meridia
