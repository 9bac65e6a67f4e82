#pragma once
#include "serial_port.h"

#include <QString>

namespace meridia {

// Who may open a device file, as far as this process can find out.
struct DeviceAccess {
    bool exists = false;
    bool accessible = false;      // this process may read and write it
    QString owner_group;          // the group that owns the device ("dialout")
    bool group_may_use = false;   // that group has read and write permission
    QString user;
    bool in_group_now = false;    // this process carries the group
    bool listed_in_group = false; // the group database lists the user
};

// Looks the device up (stat, the group and user databases). On systems
// without device files only `exists` and `accessible` are filled in.
DeviceAccess device_access(const QString& path);

// One or two sentences that tell the user why `device` could not be opened
// and what to do about it, such as joining the group that owns it.
// `detail` is the port's own error text, used when nothing better is known.
QString serial_error_text(const QString& device, SerialError error, const DeviceAccess& access,
                          const QString& detail = {});

} // namespace meridia
