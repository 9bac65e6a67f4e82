#pragma once
// The bytes two tables differ in, as "3C4:17 3C5:14" (addresses and the
// new values, in hexadecimal): a test names what a store may touch.
#include "table/pager_table.h"

#include <QString>
#include <QStringList>

namespace meridia {

inline QString changes(const PagerTable& before, const PagerTable& after)
{
    QStringList out;
    for (int a = 0; a < PagerTable::size; ++a)
        if (before.at(a) != after.at(a))
            out << QStringLiteral("%1:%2").arg(a, 0, 16).arg(after.at(a), 2, 16, QLatin1Char('0')).toUpper();
    return out.join(QLatin1Char(' '));
}

} // namespace meridia
