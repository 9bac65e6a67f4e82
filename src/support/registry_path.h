#pragma once
#include "support/registry_store.h"
#include <QString>
#include <optional>

namespace meridia {

// Where Windows lists the serial ports (value data "COM" + number); the USB
// link finds and watches the programmer board through it. Without a
// registry, a MemoryRegistryStore provides this key from the port list.
inline constexpr const char serial_device_map_path[] = "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM";

// Longest name of one key below a root, as the registry allows it.
inline constexpr int registry_key_name_max = 255;

struct RegistryKeyPath {
    RegistryRoot root;
    QString subkey;

    bool operator==(const RegistryKeyPath&) const = default;
};

// Splits "ROOT\sub\key" into its predefined root and the subkey path. The
// root is the text before the first "\", long ("HKEY_LOCAL_MACHINE") or
// short ("HKLM") and in any case. Only that first part is a root name: a
// subkey that happens to be called "HKEY_USERS" stays as it is, and
// "HKLMX\..." is an unknown root rather than HKLM. Unknown roots give
// nullopt, so every operation on them fails.
std::optional<RegistryKeyPath> split_registry_path(const QString& path);

// "HKEY_LOCAL_MACHINE" and so on, the form registry scripts use.
QString registry_root_long_name(RegistryRoot root);

// The path in the form registry scripts use: long root name, then the subkey.
QString registry_long_path(const RegistryKeyPath& key);

// A subkey path the registry would accept: no empty part (a doubled or
// trailing "\"), no part longer than registry_key_name_max and no zero
// character, which the system's functions would take as the end of the
// path and so address another key. The empty path, the root, is valid.
bool registry_subkey_valid(const QString& subkey);

// The subkey path of `name` below `parent`.
QString registry_child_subkey(const QString& parent, const QString& name);

} // namespace meridia
