#pragma once
#include "support/registry_path.h"
#include "support/registry_store.h"
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace meridia {

// A registry tree in memory: the stand-in on systems without a registry, and
// the store of the tests. It behaves as the registry does where the class
// can tell: names compare without regard to case, subkeys enumerate in name
// order, values in the order they were first set, a key with subkeys cannot
// be deleted, and no key name exceeds 255 characters.
class MemoryRegistryStore : public RegistryStore {
public:
    using ValueProvider = std::function<QList<RegistryValue>()>;

    MemoryRegistryStore();
    ~MemoryRegistryStore() override;
    MemoryRegistryStore(const MemoryRegistryStore&) = delete;
    MemoryRegistryStore& operator=(const MemoryRegistryStore&) = delete;

    // Makes the key (and its parents) exist with values that `provider`
    // produces afresh at every read, as the system keeps its device map
    // current. Like that map, the key is read-only: it cannot be written,
    // deleted or given subkeys, and KeyExists reports it absent. Replaces any
    // values the key held. False when the path cannot name a key.
    bool provide_key(RegistryRoot root, const QString& subkey, ValueProvider provider);
    bool provide_key(const QString& path, ValueProvider provider);

    bool can_open(RegistryRoot root, const QString& subkey, RegistryAccess access) const override;
    bool create_key(RegistryRoot root, const QString& subkey) override;
    bool delete_key(RegistryRoot root, const QString& subkey) override;
    std::optional<QStringList> subkeys(RegistryRoot root, const QString& subkey) const override;
    std::optional<QList<RegistryValue>> values(RegistryRoot root, const QString& subkey) const override;
    std::optional<RegistryValue> value(RegistryRoot root, const QString& subkey,
                                       const QString& name) const override;
    bool set_value(RegistryRoot root, const QString& subkey, const RegistryValue& value) override;
    bool delete_value(RegistryRoot root, const QString& subkey, const QString& name) override;

private:
    struct Node {
        QString name;
        std::vector<std::unique_ptr<Node>> children; // in name order
        QList<RegistryValue> values;                 // in order of first write
        ValueProvider provider;                      // set: live and read-only

        bool read_only() const { return static_cast<bool>(provider); }
    };

    Node* find(RegistryRoot root, const QString& subkey) const;
    Node* create(RegistryRoot root, const QString& subkey);

    std::array<std::unique_ptr<Node>, 7> roots_;
};

} // namespace meridia
