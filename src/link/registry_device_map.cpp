#include "registry_device_map.h"

#include "support/memory_registry_store.h"
#include "support/registry_access.h"

namespace meridia {

QList<DeviceMapEntry> RegistryDeviceMap::entries()
{
    QStringList names, values;
    if (registry_.EnumValues(QString::fromLatin1(serial_device_map_path), names, values, registry_type::string) <= 0)
        return {};
    QList<DeviceMapEntry> out;
    for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) {
        if (com_number(values[i]) == 0)
            continue;
#ifdef _WIN32
        // Windows opens a serial port by its port name, not by the kernel
        // device the key names it after.
        out.append({values[i], values[i]});
#else
        out.append({names[i], values[i]});
#endif
    }
    return out;
}

bool serve_device_map(MemoryRegistryStore& store, DeviceMap& ports)
{
    return store.provide_key(QString::fromLatin1(serial_device_map_path), [&ports] {
        QList<RegistryValue> values;
        for (const DeviceMapEntry& e : ports.entries())
            values.append({e.device, registry_type::string, e.port.toLatin1()});
        return values;
    });
}

} // namespace meridia
