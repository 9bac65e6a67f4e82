#pragma once
// The transfer dialog's progress display as the link tests see it: every
// setup and every position, in order.
#include "link/progress_sink.h"

#include <QList>
#include <QString>

namespace meridia::test {

struct RecordedProgress : ProgressSink {
    struct Setup {
        int maximum, position;
        Colour colour;
        QString status;
    };
    QList<Setup> setups;
    QList<int> positions;
    void setup(int maximum, int position, Colour colour, const QString& status) override
    {
        setups.append({maximum, position, colour, status});
    }
    void set_position(int position) override { positions.append(position); }
};

} // namespace meridia::test
