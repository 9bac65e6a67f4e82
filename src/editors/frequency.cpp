#include "frequency.h"
#include "table/presets.h"

#include <QRegularExpression>
#include <cmath>

namespace meridia {

namespace {

constexpr int synth_plln = 0x05;
constexpr int synth_plln_width = 3;
constexpr int synth_pllr = 0x0A;
constexpr int synth_pllr_width = 2;
constexpr int synth_incd = 0x0D;
constexpr int synth_channel = 0x0E;
constexpr int base_address = 0xF0;
constexpr int base_width = 4;
constexpr int freq_width = 4;
// The band is the high nibble of the base's second byte.
constexpr int band_address = 0xF1;
constexpr int band_bit = 4;
constexpr int band_bits = 4;

const QString numeric_message = QStringLiteral("Please insert a decimal numeric!");
const QString spacing_message = QStringLiteral("Channel Spacing Error!");

// The band list's text, or none when no band is selected.
QString band_text(int band)
{
    if (band < 0 || band >= static_cast<int>(band_names.size()))
        return {};
    const auto name = band_names[static_cast<std::size_t>(band)];
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// "130-180MHz" reads as 130 and 180 MHz; in 100 Hz units that is the
// number times 10000. No band gives the empty range 0..0.
struct Range {
    int64_t lo;
    int64_t hi;
};
Range band_range(int band)
{
    const QString text = band_text(band);
    return {text.mid(0, 3).toLongLong() * 10000, text.mid(4, 3).toLongLong() * 10000};
}

// The remainder is taken on the difference rounded to a whole hertz, so a
// typed value that is off by a fraction of the raster is still off.
bool on_raster(double hz, int64_t origin_hz, int64_t step_hz)
{
    const auto diff = static_cast<int64_t>(std::nearbyint(hz - static_cast<double>(origin_hz)));
    return diff % step_hz == 0;
}

// The VHF and UHF bands each have two rasters, 5 kHz and 25 kHz offset by
// half a 25 kHz channel; a frequency on one of them brings in that raster's
// synthesizer preset. The 900 band keeps its set-up and only checks the
// frequency against the base and channel spacing already in the table.
bool check_raster(PagerTable& t, int band, double hz)
{
    switch (band) {
    case 0:
        if (on_raster(hz, 137000000, 5000)) {
            apply_raster_preset(t, freq_preset(PresetId::Vhf5));
            return true;
        }
        if (on_raster(hz, 137012500, 25000)) {
            apply_raster_preset(t, freq_preset(PresetId::Vhf25));
            return true;
        }
        return false;
    case 1:
        if (on_raster(hz, 450000000, 5000)) {
            apply_raster_preset(t, freq_preset(PresetId::Uhf5));
            return true;
        }
        if (on_raster(hz, 450012500, 25000)) {
            apply_raster_preset(t, freq_preset(PresetId::Uhf25));
            return true;
        }
        return false;
    case 2: {
        // A spacing of 0 gives no raster at all, so no frequency can be on it.
        const int64_t step = int64_t{t.at(synth_channel)} * 1000;
        if (step == 0)
            return false;
        const int64_t base_hz = int64_t{t.read_be(base_address, 4)} * 100;
        return on_raster(hz, base_hz, step);
    }
    }
    return true;
}

QString hex(uint32_t v)
{
    return QString::number(v, 16).toUpper();
}

} // namespace

FreqEntryResult check_frequency_text(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    if (text.isEmpty() || decimal.match(text).hasMatch())
        return {};
    return {false, numeric_message};
}

QString frequency_range_message(int band)
{
    const QString text = band_text(band);
    return QStringLiteral("Frequency setting error(") + text.mid(0, 3) + QStringLiteral("0000 < = Frequency < =")
        + text.mid(4, 3) + QStringLiteral("0000 )");
}

FreqEntryResult enter_frequency(PagerTable& t, int band, const QString& text)
{
    if (text.isEmpty())
        return {};
    if (const auto typed = check_frequency_text(text); !typed.ok)
        return typed;

    const double value = text.trimmed().toDouble();
    const double v = std::nearbyint(value);
    const Range range = band_range(band);
    // With no band selected the range is 0..0; a frequency of 0 would pass it
    // and go to the pager, so nothing is accepted until a band is chosen.
    if (band_text(band).isEmpty() || v < static_cast<double>(range.lo) || v > static_cast<double>(range.hi))
        return {false, frequency_range_message(band)};

    // A preset is copied only for a frequency that passes.
    if (!check_raster(t, band, value * 100.0))
        return {false, spacing_message};

    t.write_be(freq_address, freq_width, static_cast<uint32_t>(v));
    return {};
}

QString read_freq(const PagerTable& t)
{
    return QString::number(t.read_be(freq_address, freq_width));
}

PllLabels read_pll(const PagerTable& t)
{
    PllLabels l;
    l.bfreq = QString::number(t.read_be(base_address, base_width));
    l.incd = hex(t.at(synth_incd));
    l.pllr = hex(t.read_be(synth_pllr, synth_pllr_width));
    l.channel = QString::number(t.at(synth_channel)) + QStringLiteral("KHz");
    l.plln = hex(t.read_be(synth_plln, synth_plln_width));
    return l;
}

Footprint pll_label_footprint(QString PllLabels::*label)
{
    if (label == &PllLabels::bfreq)
        return Footprint().bytes(base_address, base_width);
    if (label == &PllLabels::incd)
        return Footprint().bytes(synth_incd, 1);
    if (label == &PllLabels::pllr)
        return Footprint().bytes(synth_pllr, synth_pllr_width);
    if (label == &PllLabels::channel)
        return Footprint().bytes(synth_channel, 1);
    if (label == &PllLabels::plln)
        return Footprint().bytes(synth_plln, synth_plln_width);
    return {};
}

Footprint frequency_footprint() { return Footprint().bytes(freq_address, freq_width); }

Footprint band_footprint() { return Footprint().bits(band_address, band_bit, band_bits); }

std::optional<int> band_from_table(const PagerTable& t)
{
    switch (tbl_read_bits(t, band_address, band_bit, band_bits)) {
    case 1: return 0;
    case 4: return 1;
    case 8: return 2;
    }
    return std::nullopt;
}

} // namespace meridia
