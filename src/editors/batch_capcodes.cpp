/*
 * Reads a pager's summary from its table and sets a capcode of a table, trying each change on a
 * copy so that a refused capcode leaves the table and its row texts as they were.
 * first_capcode_misfit uses that to find the first of a list of capcodes the first slot cannot
 * take.
 */
#include "batch_capcodes.h"
#include "frequency.h"

namespace meridia {

PagerSummary pager_summary(const PagerTable& t)
{
    PagerSummary s;
    const auto decoded = decode_capcodes(t);
    const PairLengths pairs = read_CapLen(t).long_pair;
    s.first_capcode = decoded[0];
    for (int k = 0; k < capcode_slot_count; ++k) {
        // The odd slot of a long pair holds the second half of the same number.
        if (k % 2 == 1 && pairs[k / 2])
            continue;
        // Only slots that decode and whose Enable flag is set are counted.
        if (decoded[k] && capcode_flag(t, CapcodeOption::Enable, k))
            s.capcodes.push_back(*decoded[k]);
    }
    s.frequency = read_freq(t).toLongLong();
    return s;
}

std::optional<FrameView> set_capcode_to(PagerTable& t, CapcodeRows& rows, int index, int64_t value, QString* problem)
{
    PagerTable tried = t;
    const CapcodeStore stored = store_capcode(tried, index, value, rows.long_pair);
    if (stored != CapcodeStore::Stored) {
        // Invalid means no encoding fits; otherwise the value is too large or needs a long pair at
        // this slot. Cap numbers show one-based and two digits wide: index 0 reads "Cap #01".
        if (problem) {
            if (stored == CapcodeStore::Invalid)
                *problem = QStringLiteral("capcode %1 fits neither the short nor the long encoding").arg(value);
            else if (value > long_capcode_limit)
                *problem = QStringLiteral("capcode %1 is above %2").arg(value).arg(long_capcode_limit);
            else
                *problem = QStringLiteral("capcode %1 is a long capcode, and Cap #%2 is not the first of a pair set "
                                          "to \"Long\"")
                               .arg(value)
                               .arg(index + 1, 2, 10, QLatin1Char('0'));
        }
        return std::nullopt;
    }
    t = tried;
    rows.text = read_dftaddr(t, rows.long_pair);
    return set_frame(t);
}

std::optional<CapcodeMisfit> first_capcode_misfit(const PagerTable& t, const std::vector<int64_t>& capcodes)
{
    CapcodeRows rows;
    rows.long_pair = read_CapLen(t).long_pair;
    rows.text = read_dftaddr(t, rows.long_pair);
    for (size_t i = 0; i < capcodes.size(); ++i) {
        // Each candidate is tried alone on a fresh copy of the table, so earlier candidates do not
        // change what later ones meet.
        PagerTable tried = t;
        CapcodeRows r = rows;
        QString problem;
        if (!set_capcode_to(tried, r, 0, capcodes[i], &problem))
            return CapcodeMisfit{i, problem};
    }
    return std::nullopt;
}

} // namespace meridia
