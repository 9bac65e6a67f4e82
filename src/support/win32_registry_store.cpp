/*
 * Implements RegistryStore on the Windows registry through its ANSI functions, and compiles only
 * on Windows. Each method opens its key through an OpenKey, which checks the subkey path first and
 * closes the handle when the method returns. Reads size their buffers from the registry's own
 * answers, retry a bounded number of times when a value grows in between, and give up above
 * value_data_max rather than allocate without limit.
 */
#ifdef _WIN32
#include "support/win32_registry_store.h"
#include "support/registry_path.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <vector>

namespace meridia {

namespace {

// A value name may have 16383 characters; in a double-byte code page its
// ANSI form can take twice as many bytes.
constexpr DWORD value_name_bytes = 2 * 16384;
// Room for the longest key name plus its terminating zero, doubled for double-byte code pages: 2 *
// 256 = 512 bytes.
constexpr DWORD key_name_bytes = 2 * (registry_key_name_max + 1);
// Beyond this a value is not something the registry class is for; stop
// rather than grow a buffer on the say-so of one call.
constexpr DWORD value_data_max = 64u * 1024 * 1024;

HKEY predefined_key(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryRoot::Users: return HKEY_USERS;
    case RegistryRoot::PerformanceData: return HKEY_PERFORMANCE_DATA;
    case RegistryRoot::CurrentConfig: return HKEY_CURRENT_CONFIG;
    case RegistryRoot::DynData: return HKEY_DYN_DATA;
    }
    return nullptr;
}

REGSAM access_mask(RegistryAccess access)
{
    switch (access) {
    case RegistryAccess::Read: return KEY_READ;
    case RegistryAccess::Write: return KEY_WRITE;
    case RegistryAccess::Full: return KEY_ALL_ACCESS;
    }
    return KEY_READ;
}

// One key held open for the length of a single store call.
class OpenKey {
public:
    OpenKey(RegistryRoot root, const QString& subkey, RegistryAccess access)
    {
        // An invalid path leaves key_ null, so the object tests false and no registry call is
        // made; this also keeps a zero character from cutting the path short.
        if (!registry_subkey_valid(subkey))
            return;
        const QByteArray path = subkey.toLocal8Bit();
        HKEY key = nullptr;
        // Only a successful open stores the handle, so the destructor closes just the keys this
        // object opened.
        if (RegOpenKeyExA(predefined_key(root), path.constData(), 0, access_mask(access), &key) == ERROR_SUCCESS)
            key_ = key;
    }
    ~OpenKey()
    {
        if (key_)
            RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    explicit operator bool() const { return key_ != nullptr; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

std::optional<RegistryValue> query_value(HKEY key, const QString& name)
{
    const QByteArray ansi_name = name.toLocal8Bit();
    // The value may grow between asking its size and reading it; a few
    // tries settle that without looping on a value that keeps changing.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD size = 0;
        // The first call asks for the size only; a missing value ends the read with nullopt.
        if (RegQueryValueExA(key, ansi_name.constData(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        if (size > value_data_max)
            return std::nullopt;
        QByteArray data(static_cast<qsizetype>(size), '\0');
        DWORD got = size;
        const LONG rc = RegQueryValueExA(key, ansi_name.constData(), nullptr, &type,
                                         reinterpret_cast<LPBYTE>(data.data()), &got);
        // ERROR_MORE_DATA means the value grew after the size query; the loop asks for the new
        // size again, four attempts in all before nullopt.
        if (rc == ERROR_MORE_DATA)
            continue;
        if (rc != ERROR_SUCCESS)
            return std::nullopt;
        // Keeps only the bytes the registry filled, never more than the buffer holds.
        data.truncate(static_cast<qsizetype>(std::min(got, size)));
        return RegistryValue{name, static_cast<uint32_t>(type), data};
    }
    return std::nullopt;
}

} // namespace

bool Win32RegistryStore::can_open(RegistryRoot root, const QString& subkey, RegistryAccess access) const
{
    return static_cast<bool>(OpenKey(root, subkey, access));
}

bool Win32RegistryStore::create_key(RegistryRoot root, const QString& subkey)
{
    // Empty parts, overlong names and zero characters are refused before any key is created.
    if (!registry_subkey_valid(subkey))
        return false;
    // RegCreateKeyA on an empty path hands back the predefined key itself,
    // which must not be closed.
    if (subkey.isEmpty())
        return can_open(root, subkey, RegistryAccess::Read);
    const QByteArray path = subkey.toLocal8Bit();
    HKEY key = nullptr;
    if (RegCreateKeyA(predefined_key(root), path.constData(), &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool Win32RegistryStore::delete_key(RegistryRoot root, const QString& subkey)
{
    // Roots are never deleted, and the Full-access check makes a key the user may only read fail
    // here; a key with subkeys still fails in RegDeleteKeyA.
    if (subkey.isEmpty() || !can_open(root, subkey, RegistryAccess::Full))
        return false;
    const QByteArray path = subkey.toLocal8Bit();
    return RegDeleteKeyA(predefined_key(root), path.constData()) == ERROR_SUCCESS;
}

std::optional<QStringList> Win32RegistryStore::subkeys(RegistryRoot root, const QString& subkey) const
{
    const OpenKey key(root, subkey, RegistryAccess::Read);
    if (!key)
        return std::nullopt;
    QStringList names;
    // One buffer is reused for every name; length goes in as its size and comes back as the name's
    // length without the zero.
    std::vector<char> name(key_name_bytes);
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        const LONG rc = RegEnumKeyExA(key.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (rc != ERROR_SUCCESS)
            break; // ERROR_NO_MORE_ITEMS, or a key gone while we listed
        names << QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(std::min<DWORD>(length, name.size())));
    }
    return names;
}

std::optional<QList<RegistryValue>> Win32RegistryStore::values(RegistryRoot root, const QString& subkey) const
{
    const OpenKey key(root, subkey, RegistryAccess::Read);
    if (!key)
        return std::nullopt;
    QList<RegistryValue> out;
    // Both buffers start at 256 bytes and grow only when a value does not fit.
    std::vector<char> name(256);
    QByteArray data(256, '\0');
    int retries = 0;
    for (DWORD index = 0;;) {
        DWORD name_length = static_cast<DWORD>(name.size());
        DWORD data_length = static_cast<DWORD>(data.size());
        DWORD type = 0;
        const LONG rc = RegEnumValueA(key.get(), index, name.data(), &name_length, nullptr, &type,
                                      reinterpret_cast<LPBYTE>(data.data()), &data_length);
        if (rc == ERROR_MORE_DATA) {
            // Name or data did not fit: enlarge both and ask for the same
            // index again, so no value is silently dropped or cut short.
            const DWORD wanted = std::max<DWORD>(data_length, static_cast<DWORD>(data.size()) * 2);
            // More than four enlargements for one value, or a value above value_data_max, ends the
            // list with the values gathered so far instead of failing the call.
            if (++retries > 4 || wanted > value_data_max)
                break;
            name.resize(value_name_bytes);
            data.resize(static_cast<qsizetype>(wanted));
            continue;
        }
        if (rc != ERROR_SUCCESS)
            break; // ERROR_NO_MORE_ITEMS ends the list
        // The count restarts after each value read, so every value gets its own four enlargements.
        retries = 0;
        out.append(RegistryValue{
            QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(std::min<DWORD>(name_length, name.size()))),
            static_cast<uint32_t>(type),
            data.left(static_cast<qsizetype>(std::min<DWORD>(data_length, data.size())))});
        // The index advances only after a success, so a value that needed bigger buffers is read
        // again at the same index.
        ++index;
    }
    return out;
}

std::optional<RegistryValue> Win32RegistryStore::value(RegistryRoot root, const QString& subkey,
                                                       const QString& name) const
{
    const OpenKey key(root, subkey, RegistryAccess::Read);
    if (!key)
        return std::nullopt;
    return query_value(key.get(), name);
}

bool Win32RegistryStore::set_value(RegistryRoot root, const QString& subkey, const RegistryValue& value)
{
    const OpenKey key(root, subkey, RegistryAccess::Write);
    if (!key)
        return false;
    const QByteArray name = value.name.toLocal8Bit();
    // The data are written as stored, type and length included, so a string without a zero
    // terminator is written without one.
    return RegSetValueExA(key.get(), name.constData(), 0, value.type,
                          reinterpret_cast<const BYTE*>(value.data.constData()),
                          static_cast<DWORD>(value.data.size()))
        == ERROR_SUCCESS;
}

bool Win32RegistryStore::delete_value(RegistryRoot root, const QString& subkey, const QString& name)
{
    const OpenKey key(root, subkey, RegistryAccess::Write);
    if (!key)
        return false;
    const QByteArray ansi_name = name.toLocal8Bit();
    return RegDeleteValueA(key.get(), ansi_name.constData()) == ERROR_SUCCESS;
}

} // namespace meridia
#endif
