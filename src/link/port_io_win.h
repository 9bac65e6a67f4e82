#pragma once
#include "port_io.h"

#ifdef _WIN32

namespace meridia {

// Direct port I/O on Windows through the inpout32 driver library
// (inpoutx64.dll in 64-bit builds), loaded when first needed: user code may
// not touch I/O ports itself, the library's kernel driver does it. Every
// legacy address counts as claimable once the library is there; the cable
// test finds out whether anything answers.
class WinPortIO : public PortIO {
public:
    WinPortIO();
    ~WinPortIO() override;
    WinPortIO(const WinPortIO&) = delete;
    WinPortIO& operator=(const WinPortIO&) = delete;

    bool claim(uint16_t data_port) override;
    void release(uint16_t data_port) override;
    void out(uint16_t address, uint8_t value) override;
    uint8_t in(uint16_t address) override;
    PortProblem problem() const override { return problem_; }
    QString port_name(uint16_t data_port) const override;

private:
    bool load();
    bool claimed(uint16_t address) const;

    using Inp32Fn = short(__stdcall*)(short);
    using Out32Fn = void(__stdcall*)(short, short);
    void* library_ = nullptr;
    Inp32Fn inp32_ = nullptr;
    Out32Fn out32_ = nullptr;
    uint16_t claimed_[3] = {};
    PortProblem problem_;
};

} // namespace meridia

#endif
