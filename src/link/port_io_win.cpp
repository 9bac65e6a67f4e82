/*
 * Reaches legacy I/O ports on Windows through a port I/O library loaded on the first claim: load
 * resolves its Inp32 and Out32 functions, claim records the port in one of three slots, and in and
 * out pass only addresses of claimed ports, data or status, to those functions.
 */
#include "port_io_win.h"

#ifdef _WIN32
#include <windows.h>

namespace meridia {

namespace {
#ifdef _WIN64
const wchar_t* const library_file = L"inpoutx64.dll";
#else
const wchar_t* const library_file = L"inpout32.dll";
#endif
} // namespace

WinPortIO::WinPortIO() = default;

WinPortIO::~WinPortIO()
{
    if (library_)
        FreeLibrary(static_cast<HMODULE>(library_));
}

bool WinPortIO::load()
{
    // Once both functions are resolved the library stays loaded until destruction; a failed load
    // keeps nothing and is tried again on the next claim.
    if (inp32_ && out32_)
        return true;
    HMODULE module = LoadLibraryW(library_file);
    if (!module) {
        problem_ = {QStringLiteral("Cannot reach the parallel port: the port I/O library %1 is missing. Put it "
                                   "beside the program.")
                        .arg(QString::fromWCharArray(library_file))};
        return false;
    }
    inp32_ = reinterpret_cast<Inp32Fn>(reinterpret_cast<void*>(GetProcAddress(module, "Inp32")));
    out32_ = reinterpret_cast<Out32Fn>(reinterpret_cast<void*>(GetProcAddress(module, "Out32")));
    if (!inp32_ || !out32_) {
        // A library lacking either function is freed again, so library_ only ever holds a module
        // that has both.
        FreeLibrary(module);
        inp32_ = nullptr;
        out32_ = nullptr;
        problem_ = {QStringLiteral("Cannot reach the parallel port: %1 is not the port I/O library.")
                        .arg(QString::fromWCharArray(library_file))};
        return false;
    }
    library_ = module;
    return true;
}

bool WinPortIO::claim(uint16_t data_port)
{
    problem_ = {};
    if (!load())
        return false;
    // Slots fill in order and 0 marks a free one; a port already held succeeds again, while a
    // fourth distinct port finds no slot and fails with an empty problem.
    for (auto& slot : claimed_) {
        if (slot == data_port)
            return true;
        if (slot == 0) {
            slot = data_port;
            return true;
        }
    }
    return false;
}

void WinPortIO::release(uint16_t data_port)
{
    for (auto& slot : claimed_)
        if (slot == data_port)
            slot = 0;
}

bool WinPortIO::claimed(uint16_t address) const
{
    for (uint16_t port : claimed_)
        if (port != 0 && (address == port || address == lpt_status_port(port)))
            return true;
    return false;
}

void WinPortIO::out(uint16_t address, uint8_t value)
{
    if (claimed(address) && out32_)
        out32_(static_cast<short>(address), static_cast<short>(value));
}

uint8_t WinPortIO::in(uint16_t address)
{
    if (!claimed(address) || !inp32_)
        return 0xFF;
    // Only the low byte of Inp32's short result is the register's value.
    return static_cast<uint8_t>(inp32_(static_cast<short>(address)) & 0xFF);
}

QString WinPortIO::port_name(uint16_t data_port) const
{
    return QStringLiteral("LPT port 0x%1").arg(QString::number(data_port, 16).toUpper());
}

} // namespace meridia

#endif
