#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace meridia {

// The predefined keys a registry path can start from.
enum class RegistryRoot {
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
    PerformanceData,
    CurrentConfig,
    DynData,
};

// How a key is opened. Full is what KeyExists and KillKey ask for, so a key
// the user may only read behaves as absent to them.
enum class RegistryAccess { Read, Write, Full };

// Value types by their registry numbers, which callers of EnumValues pass as
// the type filter.
namespace registry_type {
inline constexpr uint32_t string = 1;
inline constexpr uint32_t expand_string = 2;
inline constexpr uint32_t binary = 3;
inline constexpr uint32_t dword = 4;
} // namespace registry_type

// One value as the registry holds it. An empty name is the key's default
// value. String data are ANSI bytes, with or without a terminating zero:
// writers differ, and readers must take both.
struct RegistryValue {
    QString name;
    uint32_t type = registry_type::string;
    QByteArray data;

    bool operator==(const RegistryValue&) const = default;
};

// The key-value store behind the registry class: the Windows registry, or a
// tree in memory where there is none. Every call opens what it needs and
// closes it again before it returns, so no handle outlives an operation.
// Key and value names compare without regard to case, as in the registry.
// `subkey` is the path below the root, parts separated by "\"; empty means
// the root itself.
class RegistryStore {
public:
    virtual ~RegistryStore() = default;

    // True when the key exists and may be opened with `access`.
    virtual bool can_open(RegistryRoot root, const QString& subkey, RegistryAccess access) const = 0;
    // Creates the key and any missing parents, or opens it when it exists.
    virtual bool create_key(RegistryRoot root, const QString& subkey) = 0;
    // Deletes the key itself. Fails for a root, for a key that has subkeys
    // (the registry never deletes a tree in one call) and for a key that
    // cannot be opened with full access.
    virtual bool delete_key(RegistryRoot root, const QString& subkey) = 0;
    // Names of the direct subkeys in the store's order; nullopt when the key
    // cannot be opened for reading.
    virtual std::optional<QStringList> subkeys(RegistryRoot root, const QString& subkey) const = 0;
    // All values in the store's order; nullopt when the key cannot be opened
    // for reading.
    virtual std::optional<QList<RegistryValue>> values(RegistryRoot root, const QString& subkey) const = 0;
    virtual std::optional<RegistryValue> value(RegistryRoot root, const QString& subkey,
                                               const QString& name) const = 0;
    // Stores the value in an existing key; creates no key.
    virtual bool set_value(RegistryRoot root, const QString& subkey, const RegistryValue& value) = 0;
    virtual bool delete_value(RegistryRoot root, const QString& subkey, const QString& name) = 0;
};

} // namespace meridia
