/*
 * Converts the two pager passwords between their box text and their table bytes, refusing bad text
 * with a message before anything is written. Each read and store pair uses the same addresses the
 * footprints report.
 */
#include "passwords.h"

namespace meridia {

namespace {

constexpr int pass_units = 0x36C;
constexpr int pass1_address = 0x3B7;

// An empty text passes, and only ASCII digits count.
bool all_decimal(const QString& text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString read_pass(const PagerTable& t)
{
    QString s;
    // Walks from thousands at 0x36F down to units, so bytes 1, 2, 3, 4 read "1234".
    for (int a = pass_units + pass_length - 1; a >= pass_units; --a)
        s += QString::number(t.at(a));
    return s;
}

bool pass_key_up(PagerTable& t, const QString& text, Messages& messages)
{
    if (text.isEmpty())
        return true;
    if (!all_decimal(text)) {
        messages.warning(pass_not_decimal_message);
        return false;
    }
    if (text.size() > pass_length || text.toInt() > 9999) {
        messages.warning(pass_out_of_range_message);
        return false;
    }
    // Pads on the left, so "42" stores 0 at 0x36F and 0x36E, 4 at 0x36D and 2 at 0x36C.
    const QString digits = text.trimmed().rightJustified(pass_length, QLatin1Char('0'));
    for (int i = 0; i < pass_length; ++i)
        t.set(pass_units + pass_length - 1 - i, static_cast<uint8_t>(digits[i].digitValue()));
    return true;
}

QString read_pass1(const PagerTable& t)
{
    QByteArray bytes;
    for (int i = 0; i < pass1_length; ++i)
        bytes += static_cast<char>(t.at(pass1_address + i));
    return QString::fromLatin1(bytes);
}

bool store_pass1(PagerTable& t, const QString& text, Messages& messages)
{
    if (text.size() < pass1_length) {
        messages.info(pass1_too_short_message);
        return false;
    }
    QString s = text;
    // Trailing blanks are dropped and then padded back, so exactly six bytes are always written.
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    // The box holds six at most; a longer text never reaches the pager's six bytes.
    const QByteArray bytes = s.leftJustified(pass1_length, QLatin1Char(' '), true).toLatin1();
    for (int i = 0; i < pass1_length; ++i)
        t.set(pass1_address + i, static_cast<uint8_t>(bytes[i]));
    return true;
}

Footprint pass_footprint() { return Footprint().bytes(pass_units, pass_length); }

Footprint pass1_footprint() { return Footprint().bytes(pass1_address, pass1_length); }

} // namespace meridia
