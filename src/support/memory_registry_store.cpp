/*
 * Keeps a registry tree in memory, one node per key, with a root node for each of the seven roots.
 * Every public operation resolves its root and backslash-separated subkey through find, or through
 * create when missing keys should be made. Key and value names compare without regard to case,
 * using same_name. A node that has a provider is read-only: its values come from a fresh provider
 * call at every read, and writes, deletes and new subkeys under it are refused.
 */
#include "support/memory_registry_store.h"
#include <algorithm>

namespace meridia {

namespace {

bool same_name(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The `auto` return gives a const_iterator for the const lists that value() searches and a mutable
// iterator for set_value, which edits the entry it finds.
template <typename List>
auto find_value(List& values, const QString& name)
{
    return std::find_if(values.begin(), values.end(),
                        [&](const RegistryValue& v) { return same_name(v.name, name); });
}

} // namespace

// Each root gets a node up front, so find and create can dereference roots_ without a null check;
// a root value must index this seven-slot array.
MemoryRegistryStore::MemoryRegistryStore()
{
    for (auto& root : roots_)
        root = std::make_unique<Node>();
}

MemoryRegistryStore::~MemoryRegistryStore() = default;

MemoryRegistryStore::Node* MemoryRegistryStore::find(RegistryRoot root, const QString& subkey) const
{
    if (!registry_subkey_valid(subkey))
        return nullptr;
    Node* node = roots_[static_cast<size_t>(root)].get();
    // An empty subkey names the root itself.
    if (subkey.isEmpty())
        return node;
    for (const auto& part : subkey.split(QLatin1Char('\\'))) {
        // Each part must match a child's name ignoring case; a part with no matching child makes
        // the whole lookup fail, with nothing created.
        auto it = std::find_if(node->children.begin(), node->children.end(),
                               [&](const auto& child) { return same_name(child->name, part); });
        if (it == node->children.end())
            return nullptr;
        node = it->get();
    }
    return node;
}

MemoryRegistryStore::Node* MemoryRegistryStore::create(RegistryRoot root, const QString& subkey)
{
    if (!registry_subkey_valid(subkey))
        return nullptr;
    Node* node = roots_[static_cast<size_t>(root)].get();
    if (subkey.isEmpty())
        return node;
    for (const auto& part : subkey.split(QLatin1Char('\\'))) {
        auto& children = node->children;
        auto it = std::find_if(children.begin(), children.end(),
                               [&](const auto& child) { return same_name(child->name, part); });
        if (it == children.end()) {
            // Everything below a read-only key is the provider's; once one
            // part is new, every deeper part is new too, so a refusal here
            // never leaves half a path behind.
            if (node->read_only())
                return nullptr;
            auto child = std::make_unique<Node>();
            child->name = part;
            // The new child goes before the first sibling that sorts after it, which keeps
            // children in case-insensitive name order: inserting "beta" among "Alpha" and "Gamma"
            // lands it between them.
            auto at = std::find_if(children.begin(), children.end(), [&](const auto& c) {
                return c->name.compare(part, Qt::CaseInsensitive) > 0;
            });
            it = children.insert(at, std::move(child));
        }
        node = it->get();
    }
    return node;
}

bool MemoryRegistryStore::provide_key(RegistryRoot root, const QString& subkey, ValueProvider provider)
{
    if (!provider)
        return false;
    // create fails when the path is invalid or would need a new key under a read-only one.
    Node* node = create(root, subkey);
    if (!node)
        return false;
    // Stored values are dropped because values() reads a read-only node only through its provider.
    node->values.clear();
    node->provider = std::move(provider);
    return true;
}

bool MemoryRegistryStore::provide_key(const QString& path, ValueProvider provider)
{
    const auto key = split_registry_path(path);
    return key && provide_key(key->root, key->subkey, std::move(provider));
}

bool MemoryRegistryStore::can_open(RegistryRoot root, const QString& subkey, RegistryAccess access) const
{
    const Node* node = find(root, subkey);
    // A key that exists can always be opened for reading; any stronger access is refused on a
    // provider key.
    return node && (access == RegistryAccess::Read || !node->read_only());
}

bool MemoryRegistryStore::create_key(RegistryRoot root, const QString& subkey)
{
    return create(root, subkey) != nullptr;
}

bool MemoryRegistryStore::delete_key(RegistryRoot root, const QString& subkey)
{
    // An empty subkey is the root, which is never deleted.
    if (subkey.isEmpty())
        return false;
    const Node* node = find(root, subkey);
    if (!node || node->read_only() || !node->children.empty())
        return false;
    // The parent is the text before the last backslash, or the root when there is none: "A\B\C"
    // gives "A\B".
    const qsizetype sep = subkey.lastIndexOf(QLatin1Char('\\'));
    Node* parent = find(root, sep < 0 ? QString() : subkey.left(sep));
    auto& siblings = parent->children;
    // The child is matched by address, not by name, so it is exactly the node found above; erasing
    // its unique_ptr frees it.
    siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                [&](const auto& child) { return child.get() == node; }));
    return true;
}

std::optional<QStringList> MemoryRegistryStore::subkeys(RegistryRoot root, const QString& subkey) const
{
    const Node* node = find(root, subkey);
    if (!node)
        return std::nullopt;
    QStringList names;
    // Children are kept sorted on insertion, so this list is already in name order.
    for (const auto& child : node->children)
        names << child->name;
    return names;
}

std::optional<QList<RegistryValue>> MemoryRegistryStore::values(RegistryRoot root, const QString& subkey) const
{
    const Node* node = find(root, subkey);
    if (!node)
        return std::nullopt;
    // A provider key returns a fresh snapshot from the provider; a plain key returns a copy of its
    // stored list.
    return node->read_only() ? node->provider() : node->values;
}

std::optional<RegistryValue> MemoryRegistryStore::value(RegistryRoot root, const QString& subkey,
                                                        const QString& name) const
{
    // This goes through values(), so a provider key is searched in a fresh snapshot.
    const auto all = values(root, subkey);
    if (!all)
        return std::nullopt;
    const auto it = find_value(*all, name);
    if (it == all->end())
        return std::nullopt;
    return *it;
}

bool MemoryRegistryStore::set_value(RegistryRoot root, const QString& subkey, const RegistryValue& value)
{
    Node* node = find(root, subkey);
    if (!node || node->read_only())
        return false;
    const auto it = find_value(node->values, value.name);
    if (it == node->values.end()) {
        // A new name is appended, so enumeration follows the order of first writes.
        node->values.append(value);
    } else {
        // The registry keeps the name as first written and its place in the
        // enumeration; only type and data change.
        it->type = value.type;
        it->data = value.data;
    }
    return true;
}

bool MemoryRegistryStore::delete_value(RegistryRoot root, const QString& subkey, const QString& name)
{
    Node* node = find(root, subkey);
    if (!node || node->read_only())
        return false;
    const auto it = find_value(node->values, name);
    if (it == node->values.end())
        return false;
    node->values.erase(it);
    return true;
}

} // namespace meridia
