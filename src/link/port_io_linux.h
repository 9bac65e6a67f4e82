#pragma once
#include "port_io.h"
#include "serial_errors.h"

#include <QString>
#include <QStringList>
#include <map>

namespace meridia {

// The device that stands for each legacy port address: the named devices
// in order, else /dev/parport0, 1 and 2.
std::map<uint16_t, QString> ppdev_devices(const QStringList& named);

// Why `device` could not be taken, from the error number of the open or of
// the claim and what is known about the device file's owners.
PortProblem ppdev_problem(const QString& device, int error_number, const DeviceAccess& access);

#ifdef __linux__

// The kernel's user-space parallel port driver. Opening /dev/parportN
// needs membership of the group that owns it ("lp" on most systems); the
// claim keeps other drivers off the port until it is released. Only the
// data register is written; reads come from the data or the status
// register, whichever the address names.
class LinuxPortIO : public PortIO {
public:
    explicit LinuxPortIO(const QStringList& named_devices = {});
    ~LinuxPortIO() override;
    LinuxPortIO(const LinuxPortIO&) = delete;
    LinuxPortIO& operator=(const LinuxPortIO&) = delete;

    bool claim(uint16_t data_port) override;
    void release(uint16_t data_port) override;
    void out(uint16_t address, uint8_t value) override;
    uint8_t in(uint16_t address) override;
    PortProblem problem() const override { return problem_; }
    QString port_name(uint16_t data_port) const override;

private:
    int fd_for(uint16_t address, bool* status) const;

    std::map<uint16_t, QString> devices_;
    std::map<uint16_t, int> open_; // data port -> claimed descriptor
    PortProblem problem_;
};

#endif

} // namespace meridia
