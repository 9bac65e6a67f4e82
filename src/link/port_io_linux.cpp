/*
 * Reaches parallel ports on Linux through the kernel's ppdev devices: each legacy data-port
 * address maps to a device path, claim opens and claims that device, and out and in turn register
 * accesses into ppdev ioctls on its descriptor. Failures of the open or the claim become
 * PortProblems for the user, with permission errors explained from the device's group ownership.
 * The mapping and the error text are built on every system; the class only on Linux.
 */
#include "port_io_linux.h"

#include <QFile>
#include <cerrno>
#include <cstring>

#ifdef __linux__
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace meridia {

std::map<uint16_t, QString> ppdev_devices(const QStringList& named)
{
    std::map<uint16_t, QString> devices;
    // Named devices replace the defaults entirely: with two names, 0x378 and 0x278 get them and
    // 0x3BC gets no device, so its claim reports it absent.
    for (std::size_t i = 0; i < lpt_data_ports.size(); ++i) {
        const auto n = static_cast<qsizetype>(i);
        if (named.isEmpty())
            devices[lpt_data_ports[i]] = QStringLiteral("/dev/parport%1").arg(n);
        else if (n < named.size())
            devices[lpt_data_ports[i]] = named[n];
    }
    return devices;
}

PortProblem ppdev_problem(const QString& device, int error_number, const DeviceAccess& access)
{
    const QString head = QStringLiteral("Cannot open the parallel port %1: ").arg(device);
    switch (error_number) {
    // A missing node or driver is marked absent, so a PC with one port says nothing about the
    // other two.
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return {head + QStringLiteral("there is no such device. The kernel's parallel port driver provides it "
                                      "(\"sudo modprobe parport_pc ppdev\")."),
                true};
    case EACCES:
    case EPERM:
        // The checks run from least to most known: no owning group known, a group without access,
        // a user already in the group, a user in it only after a new login, a user not in it.
        if (access.owner_group.isEmpty())
            return {head + QStringLiteral("permission denied.")};
        if (!access.group_may_use)
            return {head + QStringLiteral("permission denied. Only its owner may use it; ask the administrator "
                                          "for read and write access.")};
        if (access.in_group_now)
            return {head + QStringLiteral("permission denied, although user \"%1\" is in the group \"%2\" that "
                                          "owns it. Ask the administrator to check the device's access rules.")
                               .arg(access.user, access.owner_group)};
        if (access.listed_in_group)
            return {head + QStringLiteral("permission denied. User \"%1\" is in the group \"%2\" that owns it, but "
                                          "this session started before that: log out and in again.")
                               .arg(access.user, access.owner_group)};
        return {head + QStringLiteral("permission denied. The device belongs to the group \"%1\" and user \"%2\" "
                                      "is not a member. Add the user with \"sudo usermod -aG %1 %2\", then log "
                                      "out and in again.")
                           .arg(access.owner_group, access.user)};
    case EBUSY:
        return {head + QStringLiteral("another program or driver is using it.")};
    case ENOTTY:
    case EINVAL:
        return {head + QStringLiteral("it is not a parallel port device.")};
    default:
        return {head + QString::fromLocal8Bit(std::strerror(error_number)) + QLatin1Char('.')};
    }
}

#ifdef __linux__

LinuxPortIO::LinuxPortIO(const QStringList& named_devices) : devices_(ppdev_devices(named_devices)) {}

LinuxPortIO::~LinuxPortIO()
{
    // release erases its own entry, so the loop ends once every claimed port has been given back.
    while (!open_.empty())
        release(open_.begin()->first);
}

QString LinuxPortIO::port_name(uint16_t data_port) const
{
    const auto it = devices_.find(data_port);
    return it == devices_.end() ? QStringLiteral("LPT port 0x%1").arg(QString::number(data_port, 16).toUpper()) : it->second;
}

bool LinuxPortIO::claim(uint16_t data_port)
{
    problem_ = {};
    // A port already held is claimed again without reopening its device.
    if (open_.count(data_port))
        return true;
    const auto it = devices_.find(data_port);
    if (it == devices_.end()) {
        // An address with no device is reported absent, with no text.
        problem_.absent = true;
        return false;
    }
    const QByteArray path = QFile::encodeName(it->second);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // Ownership is looked up only for permission errors; every other error needs no
        // DeviceAccess.
        problem_ = ppdev_problem(it->second, err, err == EACCES || err == EPERM ? device_access(it->second)
                                                                                : DeviceAccess{});
        return false;
    }
    // The claim waits while a printer driver finishes a job on the port;
    // after it the data lines are ours and point outwards.
    int forward = 0;
    // PPDATADIR with 0 sets the data lines to output; if either call fails the descriptor is
    // closed and the port stays unclaimed.
    if (::ioctl(fd, PPCLAIM) != 0 || ::ioctl(fd, PPDATADIR, &forward) != 0) {
        problem_ = ppdev_problem(it->second, errno, {});
        ::close(fd);
        return false;
    }
    open_[data_port] = fd;
    return true;
}

void LinuxPortIO::release(uint16_t data_port)
{
    const auto it = open_.find(data_port);
    if (it == open_.end())
        return;
    ::ioctl(it->second, PPRELEASE);
    ::close(it->second);
    open_.erase(it);
}

int LinuxPortIO::fd_for(uint16_t address, bool* status) const
{
    for (const auto& [port, fd] : open_) {
        // The status register sits one above its data port; -1 means no claimed port covers the
        // address.
        if (address == port || address == lpt_status_port(port)) {
            *status = address != port;
            return fd;
        }
    }
    return -1;
}

void LinuxPortIO::out(uint16_t address, uint8_t value)
{
    bool status = false;
    const int fd = fd_for(address, &status);
    // The status register is read-only; writing it is a no-op on the hardware too.
    if (fd >= 0 && !status)
        ::ioctl(fd, PPWDATA, &value);
}

uint8_t LinuxPortIO::in(uint16_t address)
{
    bool status = false;
    const int fd = fd_for(address, &status);
    unsigned char value = 0xFF;
    // An unclaimed address or a failed ioctl both read 0xFF, as PortIO promises.
    if (fd >= 0 && ::ioctl(fd, status ? PPRSTATUS : PPRDATA, &value) != 0)
        value = 0xFF;
    return value;
}

#endif

} // namespace meridia
