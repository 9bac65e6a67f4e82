/*
 * Converts between registry path text and RegistryKeyPath values through one table of root names,
 * and checks and joins subkey paths. split_registry_path and registry_root_long_name both search
 * that same table, so the names a path is parsed from and printed with cannot drift apart, and
 * registry_long_path builds on the long-name lookup.
 */
#include "support/registry_path.h"
#include <array>

namespace meridia {

namespace {

struct RootName {
    RegistryRoot root;
    const char* long_name;
    const char* short_name;
};

// Each RegistryRoot appears once; both lookups stop at the first matching entry, and a root absent
// from the table would parse as unknown and print as an empty name.
constexpr std::array<RootName, 7> root_names{{
    {RegistryRoot::ClassesRoot, "HKEY_CLASSES_ROOT", "HKCR"},
    {RegistryRoot::CurrentUser, "HKEY_CURRENT_USER", "HKCU"},
    {RegistryRoot::LocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {RegistryRoot::Users, "HKEY_USERS", "HKUS"},
    {RegistryRoot::PerformanceData, "HKEY_PERFORMANCE_DATA", "HKPD"},
    {RegistryRoot::CurrentConfig, "HKEY_CURRENT_CONFIG", "HKCC"},
    {RegistryRoot::DynData, "HKEY_DYN_DATA", "HKDD"},
}};

} // namespace

std::optional<RegistryKeyPath> split_registry_path(const QString& path)
{
    const qsizetype sep = path.indexOf(QLatin1Char('\\'));
    // Uppercasing makes the root match case-insensitive: "hklm\Software" gives root text "HKLM"
    // and subkey "Software", and text with no "\" is taken whole as the root with an empty subkey.
    const QString root_text = (sep < 0 ? path : path.left(sep)).toUpper();
    const QString subkey = sep < 0 ? QString() : path.mid(sep + 1);
    for (const auto& r : root_names) {
        if (root_text == QLatin1String(r.long_name) || root_text == QLatin1String(r.short_name))
            return RegistryKeyPath{r.root, subkey};
    }
    return std::nullopt;
}

QString registry_root_long_name(RegistryRoot root)
{
    for (const auto& r : root_names) {
        if (r.root == root)
            return QLatin1String(r.long_name);
    }
    return {};
}

QString registry_long_path(const RegistryKeyPath& key)
{
    const QString root = registry_root_long_name(key.root);
    return key.subkey.isEmpty() ? root : root + QLatin1Char('\\') + key.subkey;
}

bool registry_subkey_valid(const QString& subkey)
{
    if (subkey.isEmpty())
        return true;
    // A doubled separator gives an empty middle part and a trailing one an empty last part, so
    // both are refused here.
    for (const auto& part : subkey.split(QLatin1Char('\\'))) {
        if (part.isEmpty() || part.size() > registry_key_name_max || part.contains(QChar(0)))
            return false;
    }
    return true;
}

QString registry_child_subkey(const QString& parent, const QString& name)
{
    return parent.isEmpty() ? name : parent + QLatin1Char('\\') + name;
}

} // namespace meridia
