#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace meridia {

class BoardWire;

// One serial port as the system's device map lists it: the device's name
// and its port name, "COM" followed by the number the user knows it by.
// (On Windows this is a value of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, named
// by the device, its data the port name.)
struct DeviceMapEntry {
    QString device;
    QString port;

    bool operator==(const DeviceMapEntry&) const = default;
};

// The serial ports attached right now, in a stable order.
class DeviceMap {
public:
    virtual ~DeviceMap() = default;
    virtual QList<DeviceMapEntry> entries() = 0;
    // Whether a port the map listed is still attached. Looking at one port
    // costs far less than listing them all, which walks every tty the
    // system has: the board watch asks this once a second.
    virtual bool still_attached(const DeviceMapEntry& entry) { return entries().contains(entry); }
};

// The number after the first three characters of a port name ("COM3" 3,
// "COM12" 12); 0 when the name is not "COM" and a number from 1 to 32767.
int com_number(const QString& port);

// The device name under which a simulated board appears in the map.
inline const QString virtual_board_device = QStringLiteral("meridia-virtual-board");

// Gives ports COM numbers the way Windows does: a port keeps its number
// while it stays attached, gets the same one back when it returns, and a
// number once given is never handed to another port during the session.
// So a board that is swapped for another device between two looks of the
// board watch never seems to be still there.
class PortNumbering {
public:
    struct Attached {
        QString device;
        QString identity; // what makes it the same port again (serial number, path)
    };
    // The map for the ports present now, ordered by number.
    QList<DeviceMapEntry> update(const QList<Attached>& present);

private:
    QHash<QString, int> numbers_;
    int next_ = 1;
};

// The device map of this machine: the virtual board when one is attached,
// the ports QSerialPortInfo lists, and ports named on the command line
// (QSerialPortInfo does not list pseudo-terminals) while their path exists.
class SystemDeviceMap : public DeviceMap {
public:
    explicit SystemDeviceMap(QStringList extra_paths = {}, const BoardWire* virtual_board = nullptr);
    QList<DeviceMapEntry> entries() override;
    // The port's device is still there (and keeps its number), without a
    // walk over the system's ports.
    bool still_attached(const DeviceMapEntry& entry) override;

    // What is attached now; replaceable where the machine's ports should
    // not count.
    std::function<QList<PortNumbering::Attached>()> scan;

private:
    QList<PortNumbering::Attached> scan_system() const;

    QStringList extra_paths_;
    const BoardWire* virtual_board_;
    PortNumbering numbering_;
};

} // namespace meridia
