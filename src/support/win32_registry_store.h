#pragma once
#ifdef _WIN32
#include "support/registry_store.h"

namespace meridia {

// The Windows registry through its ANSI functions. Names and string data
// travel in the ANSI code page, as the rest of the program's texts do there.
class Win32RegistryStore : public RegistryStore {
public:
    bool can_open(RegistryRoot root, const QString& subkey, RegistryAccess access) const override;
    bool create_key(RegistryRoot root, const QString& subkey) override;
    bool delete_key(RegistryRoot root, const QString& subkey) override;
    std::optional<QStringList> subkeys(RegistryRoot root, const QString& subkey) const override;
    std::optional<QList<RegistryValue>> values(RegistryRoot root, const QString& subkey) const override;
    std::optional<RegistryValue> value(RegistryRoot root, const QString& subkey,
                                       const QString& name) const override;
    bool set_value(RegistryRoot root, const QString& subkey, const RegistryValue& value) override;
    bool delete_value(RegistryRoot root, const QString& subkey, const QString& name) override;
};

} // namespace meridia
#endif
