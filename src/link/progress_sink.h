#pragma once
#include <QString>

namespace meridia {

// The transfer dialog's progress bar and status label, as the link and the
// transfers drive them. Positions follow the next block's start address and
// so pass the maximum after the last block (4096 against 4079): a bar that
// refuses values above its maximum should show the maximum instead.
class ProgressSink {
public:
    enum class Colour { Highlight, Purple };

    virtual ~ProgressSink() = default;
    // Maximum, start position, bar colour and status text in one go; the
    // dialog repaints before the first block goes out.
    virtual void setup(int maximum, int position, Colour colour, const QString& status) = 0;
    virtual void set_position(int position) = 0;
};

} // namespace meridia
