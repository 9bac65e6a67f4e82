#pragma once
#include "support/registry_path.h"
#include "support/registry_store.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace meridia {

// General access to the registry by path strings ("HKLM\HARDWARE\..."),
// over whichever store stands for the registry on this system. The program
// itself only lists the serial device map with EnumValues; the rest is the
// class's general toolset, REGEDIT4 export and import included.
//
// No member shows a message or throws: failures come back as 0, false, -1
// or the caller's default. Wherever a value name is taken, "@" names the
// key's default value, as in registry scripts.
class clsRegistryAccess {
public:
    // Shows the key an export is working on; the window's version lets
    // pending events run, so the display repaints during a long export.
    using ExportDisplay = std::function<void(const QString& path)>;

    explicit clsRegistryAccess(RegistryStore& store) : store_(store) {}

    // Whether a write to a missing key creates it first (else it fails).
    bool CreateKeyIfDoesntExists() const { return create_missing_keys_; }
    void CreateKeyIfDoesntExists(bool create) { create_missing_keys_ = create; }

    int CreateKey(const QString& path);
    // Deletes the key itself; a key with subkeys is refused, as a root is.
    int KillKey(const QString& path);
    // Opened with full access: a key the user may only read reports false.
    bool KeyExists(const QString& path) const;
    // Direct subkeys in the store's order; -1 (list untouched) when the key
    // cannot be opened.
    int EnumKeys(const QString& path, QStringList& names) const;
    bool HaveSubkey(const QString& path) const;

    // Stored as the text's ANSI bytes without a terminating zero.
    int WriteString(const QString& path, const QString& name, const QString& text);
    // The default unless the value is a string of at most 254 characters;
    // leading and trailing spaces are removed.
    QString ReadString(const QString& path, const QString& name, const QString& default_text) const;
    int WriteDWORD(const QString& path, const QString& name, uint32_t value);
    // The default unless the value is a 32-bit value.
    uint32_t ReadDWORD(const QString& path, const QString& name, uint32_t default_value) const;
    // Hex text that StrToBin refuses is not written (0), and no key is made.
    int WriteBinary(const QString& path, const QString& name, const QString& hex);
    QString ReadBinary(const QString& path, const QString& name, const QString& default_hex) const;
    int KillValue(const QString& path, const QString& name);
    bool ValueExists(const QString& path, const QString& name) const;

    // Lists names and values of the key's values whose type equals `type`
    // (-1: all types). Strings and 32-bit values as ReadString and
    // ReadDWORD give them, binary values as hex text, other types empty.
    // -1 with both lists untouched when the key cannot be opened.
    int EnumValues(const QString& path, QStringList& names, QStringList& values, int type = -1) const;

    // Writes the key (and its subkeys, depth first) as a REGEDIT4 script.
    // 1 on success; 0 when the file exists already (it stays untouched), the
    // key cannot be read or the file cannot be written (nothing is left).
    int ExportToReg(const QString& path, const QString& file_name, bool include_subkeys,
                    const ExportDisplay& display = {});
    // Applies a REGEDIT4 script. The whole file is checked first: a file
    // that is missing, not a script or malformed in any line changes
    // nothing and gives 0. 1 when every key and value was applied. Every
    // "[key]" is created, empty or not; quoted data is always a string; the
    // CreateKeyIfDoesntExists setting is neither used nor changed.
    int ImportFromReg(const QString& file_name);

    // Hex text to bytes; spaces are ignored, "00" is a zero byte. Text with
    // an odd number of digits or anything but hex digits gives no bytes.
    static QByteArray StrToBin(const QString& hex);
    // Each byte as two upper-case digits followed by a space; callers trim.
    static QString BinToStr(const QByteArray& bytes);
    static bool isBinValid(const QString& hex);

private:
    int write_value(const QString& path, const QString& name, uint32_t type, const QByteArray& data);
    std::optional<RegistryValue> read_value(const QString& path, const QString& name) const;
    bool export_key(const RegistryKeyPath& key, bool include_subkeys, const ExportDisplay& display,
                    QByteArray& out) const;

    RegistryStore& store_;
    bool create_missing_keys_ = true;
};

} // namespace meridia
