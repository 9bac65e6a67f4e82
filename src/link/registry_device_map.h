#pragma once
#include "device_map.h"

namespace meridia {

class clsRegistryAccess;
class MemoryRegistryStore;

// The serial device map as the link reads it: the values of the registry
// key HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, each named by its device with
// the port name ("COM3") as data. Entries whose data is not a port name are
// left out, and a missing key is a map without ports.
class RegistryDeviceMap : public DeviceMap {
public:
    // `source`, where the key is served from the attached ports, answers
    // whether one port is still there without a full look at the key.
    explicit RegistryDeviceMap(const clsRegistryAccess& registry, DeviceMap* source = nullptr)
        : registry_(registry), source_(source)
    {
    }
    QList<DeviceMapEntry> entries() override;
    bool still_attached(const DeviceMapEntry& entry) override
    {
        return source_ ? source_->still_attached(entry) : DeviceMap::still_attached(entry);
    }

private:
    const clsRegistryAccess& registry_;
    DeviceMap* source_;
};

// Where there is no registry, the key is served from the ports attached
// right now, read afresh at every look.
bool serve_device_map(MemoryRegistryStore& store, DeviceMap& ports);

} // namespace meridia
