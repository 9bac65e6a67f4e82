#pragma once
#include "footprint.h"
#include "table/pager_table.h"

#include <QString>
#include <optional>

namespace meridia {

// The frequency box takes at most this many characters; its value is in
// 100 Hz units, the fixed label "00Hz" after it completes the hertz.
inline constexpr int freq_text_max_length = 7;

// Outcome of a check or an entry: on failure the warning to show, worded as
// the user sees it; the table is then unchanged.
struct FreqEntryResult {
    bool ok = true;
    QString message;
};

// The check made as the user types: empty text passes, anything that is not
// a decimal number is refused with "Please insert a decimal numeric!".
FreqEntryResult check_frequency_text(const QString& text);

// Leaving the frequency box with band index `band` selected in the band list
// (-1 for none): range check, raster check (which may copy a raster preset
// over 0x00-0x0F and the base at 0xF0-0xF3), then the frequency at 0xF4-0xF7.
// Empty text leaves the table alone and succeeds.
FreqEntryResult enter_frequency(PagerTable& t, int band, const QString& text);

// The range message of a band: "Frequency setting error(1300000 < = Frequency
// < =1800000 )" for "130-180MHz".
QString frequency_range_message(int band);

// The frequency box's text: the operating frequency in decimal, a 32-bit
// word from freq_address.
inline constexpr int freq_address = 0xF4;
QString read_freq(const PagerTable& t);
Footprint frequency_footprint();

// The read-only synthesizer labels (hexadecimal upper case, no leading zeros).
struct PllLabels {
    QString bfreq;    // lblBfreq: base frequency, 100 Hz units, decimal
    QString incd;     // lblINCD: byte 0x0D
    QString pllr;     // lblPLLR: 0x0A-0x0B
    QString channel;  // lblCHANNEL: byte 0x0E in decimal, then "KHz"
    QString plln;     // lblPLLN: 0x05-0x07
};
PllLabels read_pll(const PagerTable& t);
// The bytes one label shows, named by its member of PllLabels.
Footprint pll_label_footprint(QString PllLabels::*label);

// The band a loaded table belongs to, from the high nibble of 0xF1:
// 1 -> 0 ("130-180MHz"), 4 -> 1 ("400-499MHz"), 8 -> 2 ("929-932MHz");
// nullopt leaves the band list as it was.
std::optional<int> band_from_table(const PagerTable& t);
Footprint band_footprint();

} // namespace meridia
