/*
 * Picks the parallel-port access for the platform at compile time: ppdev devices on Linux, the
 * port I/O library on Windows, and elsewhere a stub that refuses every claim.
 */
#include "port_io.h"

#if defined(__linux__)
#include "port_io_linux.h"
#elif defined(_WIN32)
#include "port_io_win.h"
#endif

namespace meridia {

#if !defined(__linux__) && !defined(_WIN32)
namespace {

// A system without a parallel port driver we know: no port can be taken.
class NoPortIO : public PortIO {
public:
    // Every claim fails, so in answers 0xFF as it does on any unclaimed address.
    bool claim(uint16_t) override { return false; }
    void release(uint16_t) override {}
    void out(uint16_t, uint8_t) override {}
    uint8_t in(uint16_t) override { return 0xFF; }
    PortProblem problem() const override
    {
        // absent is true, so the failure reads as a missing port rather than a refusal.
        return {QStringLiteral("This system offers no parallel port access to the program."), true};
    }
    QString port_name(uint16_t data_port) const override
    {
        return QStringLiteral("LPT port 0x%1").arg(QString::number(data_port, 16).toUpper());
    }
};

} // namespace
#endif

std::unique_ptr<PortIO> make_system_port_io(const QStringList& devices)
{
#if defined(__linux__)
    return std::make_unique<LinuxPortIO>(devices);
#elif defined(_WIN32)
    Q_UNUSED(devices);
    return std::make_unique<WinPortIO>();
#else
    Q_UNUSED(devices);
    return std::make_unique<NoPortIO>();
#endif
}

} // namespace meridia
