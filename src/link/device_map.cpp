#include "device_map.h"
#include "link/board_wire.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

namespace meridia {

int com_number(const QString& port)
{
    if (port.size() < 4 || !port.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return 0;
    const QStringView digits = QStringView(port).mid(3);
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok && n >= 1 && n <= 32767 ? n : 0;
}

QList<DeviceMapEntry> PortNumbering::update(const QList<Attached>& present)
{
    QList<std::pair<int, QString>> numbered;
    QStringList seen;
    for (const auto& port : present) {
        // Cloned adapters may share a serial number: the second one is
        // told apart by its path rather than hidden behind the first.
        QString identity = port.identity;
        if (seen.contains(identity))
            identity = QStringLiteral("path:") + port.device;
        if (seen.contains(identity))
            continue;
        seen << identity;
        auto it = numbers_.find(identity);
        if (it == numbers_.end())
            it = numbers_.insert(identity, next_++);
        numbered.append({it.value(), port.device});
    }
    std::sort(numbered.begin(), numbered.end());
    QList<DeviceMapEntry> map;
    for (const auto& [number, device] : numbered)
        map.append({device, QStringLiteral("COM%1").arg(number)});
    return map;
}

SystemDeviceMap::SystemDeviceMap(QStringList extra_paths, const BoardWire* virtual_board)
    : extra_paths_(std::move(extra_paths)), virtual_board_(virtual_board)
{
}

QList<DeviceMapEntry> SystemDeviceMap::entries()
{
    return numbering_.update(scan ? scan() : scan_system());
}

bool SystemDeviceMap::still_attached(const DeviceMapEntry& entry)
{
    // A replaced scan (a test's ports) has no cheaper way to look.
    if (scan)
        return entries().contains(entry);
    if (entry.device == virtual_board_device)
        return virtual_board_ && virtual_board_->attached();
    return QFileInfo::exists(entry.device);
}

QList<PortNumbering::Attached> SystemDeviceMap::scan_system() const
{
    QList<PortNumbering::Attached> present;
    // The virtual board first, so that it is COM1 and the first one probed.
    if (virtual_board_ && virtual_board_->attached())
        present.append({virtual_board_device, QStringLiteral("virtual")});

    QStringList listed;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString location = info.systemLocation();
        listed << location;
        // A USB adapter with a serial number is the same port on any socket.
        const QString identity = info.hasVendorIdentifier() && !info.serialNumber().isEmpty()
                                     ? QStringLiteral("usb:%1:%2:%3")
                                           .arg(info.vendorIdentifier())
                                           .arg(info.productIdentifier())
                                           .arg(info.serialNumber())
                                     : QStringLiteral("path:") + location;
        present.append({location, identity});
    }
    for (const QString& path : extra_paths_) {
        const QFileInfo file(path);
        if (!file.exists() || listed.contains(file.canonicalFilePath()) || listed.contains(path))
            continue;
        listed << path;
        present.append({path, QStringLiteral("path:") + path});
    }
    return present;
}

} // namespace meridia
