#pragma once
// Outcomes as QCOMPARE prints them when they differ.
#include "link/outcome.h"

#include <QTest>

namespace meridia {

inline char* toString(const Outcome& o)
{
    static const char* const kinds[] = {"Succeeded", "Failed", "Declined", "LeftToVerify"};
    const QString text = QStringLiteral("%1 \"%2\" icon %3")
                             .arg(QLatin1String(kinds[static_cast<int>(o.kind)]), o.message)
                             .arg(static_cast<int>(o.icon));
    return QTest::toString(text);
}

} // namespace meridia
