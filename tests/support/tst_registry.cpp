/*
 * Drives clsRegistryAccess against an in-memory MemoryRegistryStore and checks path parsing,
 * reading and writing of values, key and value deletion, the hex helpers, and export to and import
 * from REGEDIT4 scripts. Each test builds a fresh store with the helpers in the anonymous
 * namespace, wraps it in clsRegistryAccess, calls the text-path API, and then inspects the store
 * directly through value, can_open or dump rather than trusting the same API to report its own
 * effects. dump flattens both roots into lines, so a refused call can be shown to leave the store
 * unchanged and two trees can be compared after a round trip. Files live in a QTemporaryDir owned
 * by the test object, and data-driven tests put the row's tag in each file name.
 */
#include "support/memory_registry_store.h"
#include "support/registry_access.h"
#include "support/registry_path.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace meridia;

namespace {

// The data rows treat this as the short-root spelling of
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM: the "short root" and "long root" rows expect
// the same two ports.
const QString device_map = QString::fromLatin1(serial_device_map_path);

// The bytes are stored exactly as given and no terminator is added, so each caller chooses whether
// the data ends in a zero. fill_device_map adds one and most other callers do not, which tests
// readers against both forms.
RegistryValue string_value(const QString& name, const QByteArray& data)
{
    return {name, registry_type::string, data};
}

RegistryValue dword_value(const QString& name, uint32_t n)
{
    // Four bytes, low byte first: 10 becomes 0A 00 00 00 and 0xDEADBEEF becomes EF BE AD DE, the
    // layout the stored and dumped dwords are compared against.
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>(n >> (8 * i));
    return {name, registry_type::dword, data};
}

RegistryValue binary_value(const QString& name, const QByteArray& data)
{
    return {name, registry_type::binary, data};
}

// Creates the key and then sets each value. A failed QVERIFY returns only from this helper, but it
// still marks the running test as failed. read_string calls this twice on the same key, so
// create_key has to succeed on a key that already exists.
void put(MemoryRegistryStore& store, const QString& path, const QList<RegistryValue>& values = {})
{
    const auto key = split_registry_path(path);
    QVERIFY(key);
    QVERIFY(store.create_key(key->root, key->subkey));
    for (const auto& v : values)
        QVERIFY(store.set_value(key->root, key->subkey, v));
}

// Asks the store itself rather than clsRegistryAccess, so a test's check of whether a key exists
// does not depend on the code under test. A path that split_registry_path cannot parse counts as
// not readable.
bool readable(const RegistryStore& store, const QString& path)
{
    const auto key = split_registry_path(path);
    return key && store.can_open(key->root, key->subkey, RegistryAccess::Read);
}

// Every key and value below the roots the tests use, one line each; string
// data as text up to its zero (writers differ in storing one), other data
// as hex. `by_key` names the key on each value line and sorts the lines, for
// comparing trees whose values were written in another order.
QStringList dump(const RegistryStore& store, bool by_key = false)
{
    QStringList out;
    // The lambda is held in a std::function so that it can call itself for each child key.
    std::function<void(RegistryRoot, const QString&)> walk = [&](RegistryRoot root, const QString& subkey) {
        // With an empty subkey this gives the bare root name, which is why each dump starts with a
        // line such as "HKEY_CURRENT_USER".
        const QString path = registry_long_path({root, subkey});
        out << path;
        const auto values = store.values(root, subkey);
        const auto children = store.subkeys(root, subkey);
        for (const auto& v : *values) {
            // Only the two string types are shown as text. Cutting at the first zero makes
            // "COM1\0" and "COM1" dump alike, while binary and dword data stay byte-exact.
            const bool text = v.type == registry_type::string || v.type == registry_type::expand_string;
            const qsizetype zero = v.data.indexOf('\0');
            // Unsorted mode indents a value line by two spaces, as in "  s|1|v". by_key mode puts
            // the key path in front, as in "HKEY_CURRENT_USER\Software\Meridia|Exp|2|%TEMP%".
            // BinToStr's trailing space is trimmed, so a dword of 31 dumps as "1F 00 00 00".
            out << QStringLiteral("%1%2|%3|%4")
                       .arg(by_key ? path + QLatin1Char('|') : QStringLiteral("  "), v.name)
                       .arg(v.type)
                       .arg(text ? QString::fromLocal8Bit(zero < 0 ? v.data : v.data.left(zero))
                                 : clsRegistryAccess::BinToStr(v.data).trimmed());
        }
        // Children are visited in the order the store lists them, so the unsorted dump also checks
        // subkey order.
        for (const auto& child : *children)
            walk(root, registry_child_subkey(subkey, child));
    };
    // Only these two roots are walked, so keys under any other root never show up in a dump.
    walk(RegistryRoot::CurrentUser, QString());
    walk(RegistryRoot::LocalMachine, QString());
    // Sorting mixes key lines and value lines together, which keeps the comparison valid even when
    // two trees got their values in a different order.
    if (by_key)
        out.sort();
    return out;
}

QByteArray read_file(const QString& name)
{
    QFile f(name);
    // The marker makes a comparison with expected file content fail when the file cannot be
    // opened, instead of matching an empty expectation.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool write_file(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    // Opening WriteOnly truncates an existing file. The result is true only if every byte was
    // written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray crlf(const QStringList& lines)
{
    // No line break is added after the last line. The expected texts therefore end their lists
    // with "" to get a final CRLF: {"REGEDIT4", ""} becomes "REGEDIT4\r\n".
    return lines.join(QStringLiteral("\r\n")).toLocal8Bit();
}

// The device map as Windows keeps it, two ports.
void fill_device_map(MemoryRegistryStore& store)
{
    // The value names contain backslashes. They are value names, not path separators, and must
    // come back unchanged from EnumValues.
    put(store, device_map,
        {string_value(QStringLiteral("\\Device\\Serial0"), QByteArray("COM1\0", 5)),
         string_value(QStringLiteral("\\Device\\VCP0"), QByteArray("COM12\0", 6))});
}

// The tree the export cases write out.
void fill_export_tree(MemoryRegistryStore& store)
{
    // Values are written in an order different from the one export_text expects (default first,
    // then strings, hex, dwords), so the export must order them itself. The tree also holds an
    // expandable string, an empty binary value and a dword with the top bit set.
    put(store, QStringLiteral("HKCU\\Software\\Meridia"),
        {dword_value(QStringLiteral("Count"), 10),
         string_value(QStringLiteral("Port"), "COM3"),
         string_value(QString(), "Main window"),
         binary_value(QStringLiteral("Mask"), QByteArray::fromHex("0aff00")),
         RegistryValue{QStringLiteral("Exp"), registry_type::expand_string, "%TEMP%"},
         dword_value(QStringLiteral("Big"), 0xDEADBEEF),
         binary_value(QStringLiteral("None"), QByteArray())});
    // The only value here is an empty default string. Export leaves it out, so this key exports as
    // a bare section.
    put(store, QStringLiteral("HKCU\\Software\\Meridia\\b"), {string_value(QString(), "")});
    // Creating A\Deep also creates A with no values. A is made after b, yet the export lists it
    // first, so sections follow name order rather than creation order.
    put(store, QStringLiteral("HKCU\\Software\\Meridia\\A\\Deep"), {string_value(QStringLiteral("x"), "1")});
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name without that suffix, and QtTest runs that slot once per row.
class TestRegistry : public QObject {
    Q_OBJECT

private slots:
    void path_forms_data();
    void path_forms();
    void subkey_named_like_a_root();
    void enum_values_type_filter_data();
    void enum_values_type_filter();
    void enum_values_unopenable_data();
    void enum_values_unopenable();
    void enumeration_order();
    void read_string_data();
    void read_string();
    void write_read_back_data();
    void write_read_back();
    void default_value_name();
    void write_refused_data();
    void write_refused();
    void kill_key_data();
    void kill_key();
    void kill_value();
    void device_map_provider();
    void str_to_bin_data();
    void str_to_bin();
    void bin_to_str_data();
    void bin_to_str();
    void is_bin_valid_data();
    void is_bin_valid();
    void export_text_data();
    void export_text();
    void export_refused_data();
    void export_refused();
    void import_round_trip();
    void import_accepted_data();
    void import_accepted();
    void import_refused_data();
    void import_refused();
    void import_unreadable_file_data();
    void import_unreadable_file();
    void import_survives_damaged_files();

private:
    // Lives as long as the test object, so the files of every test share one folder that is
    // removed at the end. That is why the tests put their data tag into the file names.
    QTemporaryDir dir_;
};

void TestRegistry::path_forms_data()
{
    // count is the number of values EnumValues reports, with -1 for a path that names no key.
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("count");

    QTest::newRow("short root") << device_map << 2;
    QTest::newRow("long root") << QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM") << 2;
    // Roots and key names are matched without regard to case.
    QTest::newRow("short root, lower case") << QStringLiteral("hklm\\hardware\\devicemap\\serialcomm") << 2;
    QTest::newRow("long root, mixed case") << QStringLiteral("Hkey_Local_Machine\\HARDWARE\\DeviceMap\\SERIALCOMM") << 2;
    QTest::newRow("unknown root") << QStringLiteral("HKXX\\HARDWARE\\DEVICEMAP\\SERIALCOMM") << -1;
    // A root must match in full length. A known root followed by more letters is refused rather
    // than read as a prefix.
    QTest::newRow("short root with more letters") << QStringLiteral("HKLMX\\HARDWARE\\DEVICEMAP\\SERIALCOMM") << -1;
    QTest::newRow("long root with more letters")
        << QStringLiteral("HKEY_LOCAL_MACHINEX\\HARDWARE\\DEVICEMAP\\SERIALCOMM") << -1;
    // Nothing is trimmed. A leading space, an empty component between separators or a trailing
    // separator makes the whole path unusable.
    QTest::newRow("space before root") << QStringLiteral(" HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM") << -1;
    QTest::newRow("doubled separator") << QStringLiteral("HKLM\\\\HARDWARE\\DEVICEMAP\\SERIALCOMM") << -1;
    QTest::newRow("trailing separator") << QStringLiteral("HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM\\") << -1;
    // A zero character inside a name is refused, not taken as the end of the string.
    QTest::newRow("zero in a key name") << QStringLiteral("HKLM\\HARDWARE\\DEVICEMAP") + QChar(0) + QStringLiteral("X")
                                        << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestRegistry::path_forms()
{
    QFETCH(QString, path);
    QFETCH(int, count);
    MemoryRegistryStore store;
    fill_device_map(store);
    clsRegistryAccess reg(store);

    QStringList names, values;
    // -1 as the type asks for values of every type.
    QCOMPARE(reg.EnumValues(path, names, values, -1), count);
    if (count > 0) {
        QCOMPARE(names, (QStringList{QStringLiteral("\\Device\\Serial0"), QStringLiteral("\\Device\\VCP0")}));
        // The terminators stored by fill_device_map are dropped from the listed values.
        QCOMPARE(values, (QStringList{QStringLiteral("COM1"), QStringLiteral("COM12")}));
    }
    // A path that names no key can create none either.
    if (count < 0) {
        QCOMPARE(reg.CreateKey(path + QStringLiteral("\\New")), 0);
        // WriteString must also refuse a path it cannot parse, whatever the key-creation setting
        // is.
        QCOMPARE(reg.WriteString(path, QStringLiteral("v"), QStringLiteral("x")), 0);
    }
}

void TestRegistry::subkey_named_like_a_root()
{
    MemoryRegistryStore store;
    clsRegistryAccess reg(store);
    // One CreateKey makes each missing level in turn. A component spelled like a root only counts
    // as a root in first place.
    QCOMPARE(reg.CreateKey(QStringLiteral("HKCU\\Software\\HKEY_LOCAL_MACHINE\\HKCU")), 1);

    QStringList names;
    QCOMPARE(reg.EnumKeys(QStringLiteral("HKEY_CURRENT_USER\\Software"), names), 1);
    QCOMPARE(names, QStringList{QStringLiteral("HKEY_LOCAL_MACHINE")});
    QCOMPARE(reg.EnumKeys(QStringLiteral("HKCU\\Software\\HKEY_LOCAL_MACHINE"), names), 1);
    QCOMPARE(names, QStringList{QStringLiteral("HKCU")});
    // An openable key without subkeys gives 0, unlike the -1 for a key that cannot be opened.
    QCOMPARE(reg.EnumKeys(QStringLiteral("HKLM"), names), 0);
}

void TestRegistry::enum_values_type_filter_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");

    // The values column shows how EnumValues renders each type: strings as text, dwords in
    // decimal, binary as spaced upper-case hex with no trailing space. The expandable string and
    // the type-7 value list as empty text, although ReadString returns an expandable string's
    // text.
    QTest::newRow("all") << -1 << QStringList{"Port", "Count", "Mask", "Empty", "Exp", "Multi", "Short"}
                         << QStringList{"COM3", "10", "0A FF", "", "", "", "0"};
    QTest::newRow("strings") << 1 << QStringList{"Port"} << QStringList{"COM3"};
    QTest::newRow("expandable strings") << 2 << QStringList{"Exp"} << QStringList{""};
    QTest::newRow("binary") << 3 << QStringList{"Mask", "Empty"} << QStringList{"0A FF", ""};
    QTest::newRow("32-bit") << 4 << QStringList{"Count", "Short"} << QStringList{"10", "0"};
    // A filter that matches nothing returns 0 and leaves both lists empty.
    QTest::newRow("type nothing has") << 11 << QStringList{} << QStringList{};
}

void TestRegistry::enum_values_type_filter()
{
    QFETCH(int, type);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    MemoryRegistryStore store;
    put(store, QStringLiteral("HKCU\\T"),
        {string_value(QStringLiteral("Port"), "COM3"), dword_value(QStringLiteral("Count"), 10),
         binary_value(QStringLiteral("Mask"), "\x0a\xff"), binary_value(QStringLiteral("Empty"), ""),
         RegistryValue{QStringLiteral("Exp"), registry_type::expand_string, "%PATH%"},
         RegistryValue{QStringLiteral("Multi"), 7, QByteArray("a\0b\0\0", 5)},
         // A 32-bit value of the wrong size lists as ReadDWORD's default.
         RegistryValue{QStringLiteral("Short"), registry_type::dword, "x"}});
    clsRegistryAccess reg(store);

    // Both lists start non-empty to show that a successful EnumValues replaces their contents
    // rather than appending to them.
    QStringList got_names{QStringLiteral("stale")}, got_values{QStringLiteral("stale")};
    // On success the return value is the number of values that passed the filter.
    QCOMPARE(reg.EnumValues(QStringLiteral("HKCU\\T"), got_names, got_values, type), names.size());
    QCOMPARE(got_names, names);
    QCOMPARE(got_values, values);
}

void TestRegistry::enum_values_unopenable_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing key") << QStringLiteral("HKLM\\HARDWARE\\DEVICEMAP\\NOPE");
    QTest::newRow("unknown root") << QStringLiteral("HKZZ\\HARDWARE");
}

void TestRegistry::enum_values_unopenable()
{
    QFETCH(QString, path);
    MemoryRegistryStore store;
    fill_device_map(store);
    clsRegistryAccess reg(store);

    QStringList names{QStringLiteral("kept")}, values{QStringLiteral("too")};
    // Unlike the success path, a failed enumeration leaves the caller's lists exactly as they
    // were.
    QCOMPARE(reg.EnumValues(path, names, values, -1), -1);
    QCOMPARE(names, QStringList{QStringLiteral("kept")});
    QCOMPARE(values, QStringList{QStringLiteral("too")});
    QCOMPARE(reg.EnumKeys(path, names), -1);
    QCOMPARE(names, QStringList{QStringLiteral("kept")});
}

void TestRegistry::enumeration_order()
{
    MemoryRegistryStore store;
    clsRegistryAccess reg(store);
    // The keys are created out of order and in mixed case, so the listing below must sort them
    // itself.
    for (const char* name : {"b", "A", "c", "B2", "a1"})
        QCOMPARE(reg.CreateKey(QStringLiteral("HKCU\\K\\") + QLatin1String(name)), 1);
    // Asking again for a name in other case opens the same key.
    QCOMPARE(reg.CreateKey(QStringLiteral("HKCU\\K\\C")), 1);

    QStringList keys;
    QCOMPARE(reg.EnumKeys(QStringLiteral("HKCU\\K"), keys), 5);
    // Subkeys are listed alphabetically without regard to case ("a1" sits between "A" and "b") and
    // keep their first spelling. "C" added no sixth key.
    QCOMPARE(keys, (QStringList{"A", "a1", "b", "B2", "c"}));

    // Values keep the place and spelling of their first write.
    const QString path = QStringLiteral("HKCU\\K");
    QCOMPARE(reg.WriteString(path, QStringLiteral("zed"), QStringLiteral("1")), 1);
    QCOMPARE(reg.WriteString(path, QStringLiteral("alpha"), QStringLiteral("2")), 1);
    QCOMPARE(reg.WriteDWORD(path, QStringLiteral("Mid"), 3), 1);
    // Writing ALPHA replaces alpha's data but keeps its spelling and its place in the list.
    QCOMPARE(reg.WriteString(path, QStringLiteral("ALPHA"), QStringLiteral("4")), 1);
    QCOMPARE(reg.KillValue(path, QStringLiteral("zed")), 1);
    // A value that was deleted and written again goes to the end, so zed now comes after Mid.
    QCOMPARE(reg.WriteString(path, QStringLiteral("zed"), QStringLiteral("5")), 1);

    QStringList names, values;
    QCOMPARE(reg.EnumValues(path, names, values, -1), 3);
    QCOMPARE(names, (QStringList{"alpha", "Mid", "zed"}));
    // Values list in their stored order, and the dword appears as decimal text.
    QCOMPARE(values, (QStringList{"4", "3", "5"}));
}

void TestRegistry::read_string_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");

    // fallback is the default handed to ReadString. Rows that expect it are the cases ReadString
    // refuses.
    const QString fallback = QStringLiteral("dflt");
    const QByteArray s254(254, 'x');
    QTest::newRow("without terminator") << true << 1u << QByteArray("COM3") << "COM3";
    QTest::newRow("with terminator") << true << 1u << QByteArray("COM3\0", 5) << "COM3";
    // Spaces at both ends are trimmed, but spaces inside the text are kept.
    QTest::newRow("spaces at the ends") << true << 1u << QByteArray("  COM 3  \0", 10) << "COM 3";
    // The text ends at the first zero even when more bytes follow.
    QTest::newRow("zero inside ends the text") << true << 1u << QByteArray("ab\0cd", 5) << "ab";
    QTest::newRow("empty") << true << 1u << QByteArray() << "";
    QTest::newRow("only a terminator") << true << 1u << QByteArray("\0", 1) << "";
    QTest::newRow("254 characters") << true << 1u << s254 << QString::fromLatin1(s254);
    // 254 characters plus a terminator is 255 bytes and is still read, while 255 characters
    // without a terminator are refused. The limit counts the characters before the zero, not the
    // bytes.
    QTest::newRow("254 characters and terminator") << true << 1u << s254 + '\0' << QString::fromLatin1(s254);
    QTest::newRow("255 characters") << true << 1u << QByteArray(255, 'x') << fallback;
    // An expandable string is returned as stored; %TEMP% is not expanded.
    QTest::newRow("expandable string") << true << 2u << QByteArray("%TEMP%") << "%TEMP%";
    // Data of a non-string type is never read as text, even when its bytes would make a letter.
    QTest::newRow("32-bit value") << true << 4u << QByteArray("\x41\0\0\0", 4) << fallback;
    QTest::newRow("binary value") << true << 3u << QByteArray("abc") << fallback;
    QTest::newRow("missing value") << false << 1u << QByteArray() << fallback;
}

void TestRegistry::read_string()
{
    QFETCH(bool, present);
    QFETCH(uint, type);
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    MemoryRegistryStore store;
    // The key is created even when the value is not, so "missing value" tests a missing name
    // inside an existing key, separate from the missing key checked below.
    put(store, QStringLiteral("HKCU\\T"));
    if (present)
        put(store, QStringLiteral("HKCU\\T"), {RegistryValue{QStringLiteral("v"), type, data}});
    clsRegistryAccess reg(store);

    QCOMPARE(reg.ReadString(QStringLiteral("HKCU\\T"), QStringLiteral("v"), QStringLiteral("dflt")), expected);
    QCOMPARE(reg.ReadString(QStringLiteral("HKCU\\Missing"), QStringLiteral("v"), QStringLiteral("dflt")),
             QStringLiteral("dflt"));
}

void TestRegistry::write_read_back_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("input");
    QTest::addColumn<uint>("stored_type");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("read_back");

    // stored is the exact data the store must hold. Strings are kept without a terminator and with
    // their spaces, which are trimmed only when read back.
    QTest::newRow("string") << "string" << "COM3" << 1u << QByteArray("COM3") << "COM3";
    QTest::newRow("string with spaces") << "string" << "  x  " << 1u << QByteArray("  x  ") << "x";
    QTest::newRow("empty string") << "string" << "" << 1u << QByteArray() << "";
    // A dword is stored low byte first, so 10 becomes 0A 00 00 00.
    QTest::newRow("dword 10") << "dword" << "10" << 4u << QByteArray("\x0a\0\0\0", 4) << "10";
    QTest::newRow("dword 0") << "dword" << "0" << 4u << QByteArray(4, '\0') << "0";
    QTest::newRow("dword max") << "dword" << "4294967295" << 4u << QByteArray(4, '\xff') << "4294967295";
    // Hex input may be lower case and is read back as upper-case pairs with spaces between them
    // and none at the end.
    QTest::newRow("binary, lower case") << "binary" << "0a ff 00" << 3u << QByteArray("\x0a\xff\0", 3) << "0A FF 00";
    QTest::newRow("binary zero byte") << "binary" << "00" << 3u << QByteArray(1, '\0') << "00";
    QTest::newRow("binary without spaces") << "binary" << "0102" << 3u << QByteArray("\x01\x02") << "01 02";
    // Empty hex writes a zero-length binary value rather than being refused.
    QTest::newRow("binary empty") << "binary" << "" << 3u << QByteArray() << "";
}

void TestRegistry::write_read_back()
{
    QFETCH(QString, kind);
    QFETCH(QString, input);
    QFETCH(uint, stored_type);
    QFETCH(QByteArray, stored);
    QFETCH(QString, read_back);
    MemoryRegistryStore store;
    // CreateKeyIfDoesntExists is never called here, yet each write makes the missing key
    // HKCU\Software\New and returns 1.
    clsRegistryAccess reg(store);
    const QString path = QStringLiteral("HKCU\\Software\\New");
    const QString name = QStringLiteral("v");

    int result = 0;
    QString got;
    if (kind == QLatin1String("string")) {
        result = reg.WriteString(path, name, input);
        got = reg.ReadString(path, name, QStringLiteral("dflt"));
    } else if (kind == QLatin1String("dword")) {
        result = reg.WriteDWORD(path, name, input.toUInt());
        // 77 is a default no row expects, so a failed read shows up as a mismatch.
        got = QString::number(reg.ReadDWORD(path, name, 77));
    } else {
        result = reg.WriteBinary(path, name, input);
        got = reg.ReadBinary(path, name, QStringLiteral("dflt"));
    }
    QCOMPARE(result, 1);
    QCOMPARE(got, read_back);
    QVERIFY(reg.ValueExists(path, name));
    // The stored type and bytes are read from the store directly, not through clsRegistryAccess.
    const auto value = store.value(RegistryRoot::CurrentUser, QStringLiteral("Software\\New"), name);
    QVERIFY(value);
    QCOMPARE(value->type, stored_type);
    QCOMPARE(value->data, stored);
}

void TestRegistry::default_value_name()
{
    MemoryRegistryStore store;
    clsRegistryAccess reg(store);
    const QString path = QStringLiteral("HKCU\\T");
    // The name "@" stands for the default value, which is stored under an empty name.
    QCOMPARE(reg.WriteString(path, QStringLiteral("@"), QStringLiteral("main")), 1);

    QVERIFY(store.value(RegistryRoot::CurrentUser, QStringLiteral("T"), QString()));
    QCOMPARE(reg.ReadString(path, QString(), QString()), QStringLiteral("main"));
    // Both the empty name and "@" reach the same default value.
    QCOMPARE(reg.ReadString(path, QStringLiteral("@"), QString()), QStringLiteral("main"));
    // Values of other types are no strings: their bytes are not text.
    QCOMPARE(reg.WriteDWORD(path, QStringLiteral("@"), 0x41), 1);
    QCOMPARE(reg.ReadString(path, QString(), QStringLiteral("dflt")), QStringLiteral("dflt"));
    QCOMPARE(reg.ReadDWORD(path, QString(), 0), 0x41u);
    QCOMPARE(reg.KillValue(path, QStringLiteral("@")), 1);
    // Deleting through "@" removes the value that the empty name found.
    QVERIFY(!reg.ValueExists(path, QString()));
}

void TestRegistry::write_refused_data()
{
    QTest::addColumn<bool>("create_keys");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("key_after");

    const QString missing = QStringLiteral("HKCU\\Missing\\Key");
    const QString existing = QStringLiteral("HKCU\\There");
    // key_after tells whether the path can be opened after the call. Without key creation a write
    // to a missing key fails and creates nothing.
    QTest::newRow("string, no creation, missing key") << false << missing << "string" << "x" << 0 << false;
    QTest::newRow("dword, no creation, missing key") << false << missing << "dword" << "1" << 0 << false;
    QTest::newRow("binary, no creation, missing key") << false << missing << "binary" << "01" << 0 << false;
    QTest::newRow("string, no creation, existing key") << false << existing << "string" << "x" << 1 << true;
    QTest::newRow("string, creation, missing key") << true << missing << "string" << "x" << 1 << true;
    // Bad hex is refused before any key is made: creation is on, yet the key must still be missing
    // afterwards.
    QTest::newRow("binary with odd digit count") << true << missing << "binary" << "0A F" << 0 << false;
    QTest::newRow("binary with no hex") << true << missing << "binary" << "0x12" << 0 << false;
    // The device map is a provided key: it can be read but not written, and no key can be created
    // below it.
    QTest::newRow("read-only key") << true << device_map << "string" << "COM9" << 0 << true;
    QTest::newRow("below read-only key") << true << device_map + QStringLiteral("\\Sub") << "string" << "x" << 0
                                         << false;
}

void TestRegistry::write_refused()
{
    QFETCH(bool, create_keys);
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(QString, input);
    QFETCH(int, result);
    QFETCH(bool, key_after);
    MemoryRegistryStore store;
    put(store, QStringLiteral("HKCU\\There"));
    // Providing the device map with an empty value list makes it a key that exists only through
    // the store's provider.
    store.provide_key(device_map, [] { return QList<RegistryValue>{}; });
    clsRegistryAccess reg(store);
    // Sets whether writes may create missing keys for the rest of this test.
    reg.CreateKeyIfDoesntExists(create_keys);
    // Taken before the write, so a refused write can be shown to leave the whole store unchanged.
    const QStringList before = dump(store);

    int got = 0;
    if (kind == QLatin1String("string"))
        got = reg.WriteString(path, QStringLiteral("v"), input);
    else if (kind == QLatin1String("dword"))
        got = reg.WriteDWORD(path, QStringLiteral("v"), input.toUInt());
    else
        got = reg.WriteBinary(path, QStringLiteral("v"), input);
    QCOMPARE(got, result);
    // readable goes to the store directly, so this also catches a key created by a write that then
    // failed.
    QCOMPARE(readable(store, path), key_after);
    if (result == 0)
        QCOMPARE(dump(store), before);
}

void TestRegistry::kill_key_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("exists_after");

    // Only keys without subkeys can be deleted. A key that still holds values can be.
    QTest::newRow("key with a value") << "HKCU\\App\\Leaf" << 1 << false;
    // The root and every key name are matched without regard to case.
    QTest::newRow("long root, other case") << "HKEY_CURRENT_USER\\app\\LEAF" << 1 << false;
    QTest::newRow("key with subkeys") << "HKCU\\App\\Branch" << 0 << true;
    QTest::newRow("missing key") << "HKCU\\App\\Nope" << 0 << false;
    // A root cannot be deleted, whether or not a separator follows it.
    QTest::newRow("root") << "HKCU" << 0 << true;
    QTest::newRow("root and separator") << "HKCU\\" << 0 << true;
    // A provided key stays, since the store refuses to change it.
    QTest::newRow("read-only key") << device_map << 0 << true;
}

void TestRegistry::kill_key()
{
    QFETCH(QString, path);
    QFETCH(int, result);
    QFETCH(bool, exists_after);
    MemoryRegistryStore store;
    put(store, QStringLiteral("HKCU\\App\\Leaf"), {string_value(QStringLiteral("v"), "1")});
    put(store, QStringLiteral("HKCU\\App\\Branch\\Sub"));
    store.provide_key(device_map, [] { return QList<RegistryValue>{}; });
    clsRegistryAccess reg(store);

    QCOMPARE(reg.KillKey(path), result);
    QCOMPARE(readable(store, path), exists_after);
    // Only the key named goes.
    QVERIFY(readable(store, QStringLiteral("HKCU\\App\\Branch\\Sub")));
}

void TestRegistry::kill_value()
{
    MemoryRegistryStore store;
    put(store, QStringLiteral("HKCU\\T"),
        {string_value(QStringLiteral("a"), "1"), string_value(QStringLiteral("b"), "2")});
    clsRegistryAccess reg(store);
    const QString path = QStringLiteral("HKCU\\T");

    // Value names are matched without regard to case.
    QCOMPARE(reg.KillValue(path, QStringLiteral("A")), 1);
    QVERIFY(!reg.ValueExists(path, QStringLiteral("a")));
    // Deleting a value that is already gone returns 0.
    QCOMPARE(reg.KillValue(path, QStringLiteral("a")), 0);
    QCOMPARE(reg.ReadString(path, QStringLiteral("b"), QString()), QStringLiteral("2"));
    // A missing key also gives 0 rather than an error code of its own.
    QCOMPARE(reg.KillValue(QStringLiteral("HKCU\\Missing"), QStringLiteral("b")), 0);
}

void TestRegistry::device_map_provider()
{
    // The link layer's stand-in for the system's device map: a key whose
    // values are asked for afresh at every read.
    MemoryRegistryStore store;
    // The provider lambda captures this list by reference, so a change to it shows up at the next
    // read without re-registering the key.
    QList<RegistryValue> ports{string_value(QStringLiteral("/dev/ttyUSB0"), "COM3")};
    int reads = 0;
    // The provider counts its calls, so the test can check how often the store asks for the
    // values.
    QVERIFY(store.provide_key(device_map, [&] {
        ++reads;
        return ports;
    }));
    clsRegistryAccess reg(store);

    QStringList names, values;
    QCOMPARE(reg.EnumValues(device_map, names, values, 1), 1);
    QCOMPARE(values, QStringList{QStringLiteral("COM3")});
    // One enumeration called the provider once.
    QCOMPARE(reads, 1);

    // The new port is put in front, and the listing follows the provider's order rather than
    // sorting by name.
    ports.prepend(string_value(QStringLiteral("/dev/pts/4"), "COM12"));
    QCOMPARE(reg.EnumValues(device_map, names, values, 1), 2);
    QCOMPARE(names, (QStringList{QStringLiteral("/dev/pts/4"), QStringLiteral("/dev/ttyUSB0")}));
    QCOMPARE(values, (QStringList{QStringLiteral("COM12"), QStringLiteral("COM3")}));
    // Lookups among provided values also ignore case.
    QCOMPARE(reg.ReadString(device_map, QStringLiteral("/DEV/PTS/4"), QString()), QStringLiteral("COM12"));

    // Readable, but no one may change it.
    QVERIFY(!reg.KeyExists(device_map));
    QVERIFY(reg.KeyExists(QStringLiteral("HKLM\\HARDWARE\\DEVICEMAP")));
    QVERIFY(reg.HaveSubkey(QStringLiteral("HKLM\\HARDWARE\\DEVICEMAP")));
    // The provided key has no subkeys, but its parent does.
    QVERIFY(!reg.HaveSubkey(device_map));
    QCOMPARE(reg.KillValue(device_map, QStringLiteral("/dev/ttyUSB0")), 0);
    QCOMPARE(reg.CreateKey(device_map + QStringLiteral("\\Sub")), 0);
    // The refused deletion left both ports in place.
    QCOMPARE(reg.EnumValues(device_map, names, values, -1), 2);

    // A path that cannot be parsed cannot be provided, and provide_key reports that with false.
    QVERIFY(!store.provide_key(QStringLiteral("HKXX\\SERIALCOMM"), [] { return QList<RegistryValue>{}; }));
}

void TestRegistry::str_to_bin_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QByteArray>("bytes");

    // A refused input gives an empty array, just as empty input does.
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("zero byte") << "00" << QByteArray(1, '\0');
    QTest::newRow("zeros") << "00 00 00" << QByteArray(3, '\0');
    QTest::newRow("spaced") << "0A FF" << QByteArray("\x0a\xff");
    QTest::newRow("lower case, unspaced") << "0aff" << QByteArray("\x0a\xff");
    // Spaces are dropped wherever they stand before the digits are paired, so " 1 2 3 4 " becomes
    // "1234", which gives 0x12 0x34.
    QTest::newRow("spaces anywhere") << " 1 2 3 4 " << QByteArray("\x12\x34");
    // After the spaces are removed an odd number of digits is left, so the whole input is refused.
    QTest::newRow("odd digit count") << "0A F" << QByteArray();
    QTest::newRow("single digit") << "A" << QByteArray();
    QTest::newRow("not a hex digit") << "0G" << QByteArray();
    QTest::newRow("prefix") << "0x12" << QByteArray();
    QTest::newRow("comma separated") << "0a,ff" << QByteArray();
    // Only ASCII hex digits count; the full-width digit forms are refused.
    QTest::newRow("full-width digits") << QStringLiteral("\uFF10\uFF11") << QByteArray();
}

void TestRegistry::str_to_bin()
{
    QFETCH(QString, hex);
    QFETCH(QByteArray, bytes);
    QCOMPARE(clsRegistryAccess::StrToBin(hex), bytes);
}

void TestRegistry::bin_to_str_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("hex");

    // Each byte becomes two upper-case digits followed by a space, including the last byte.
    QTest::newRow("10 and 255") << QByteArray("\x0a\xff") << "0A FF ";
    QTest::newRow("zero byte") << QByteArray(1, '\0') << "00 ";
    QTest::newRow("none") << QByteArray() << "";
}

void TestRegistry::bin_to_str()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, hex);
    QCOMPARE(clsRegistryAccess::BinToStr(bytes), hex);
    // The round trip works because StrToBin ignores the trailing space that BinToStr adds.
    QCOMPARE(clsRegistryAccess::StrToBin(hex), bytes);
}

void TestRegistry::is_bin_valid_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<bool>("valid");

    // isBinValid looks only at the characters: it needs at least one hex digit, allows spaces, and
    // allows nothing else.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("spaces only") << "   " << false;
    QTest::newRow("lower case") << "0a ff" << true;
    // An odd digit count still passes here, although StrToBin refuses the same input.
    QTest::newRow("odd count still hex characters") << "ABC" << true;
    QTest::newRow("not hex") << "0G" << false;
    QTest::newRow("comma") << "0A,FF" << false;
    // A tab is not accepted as a space.
    QTest::newRow("tab") << "0A\tFF" << false;
}

void TestRegistry::is_bin_valid()
{
    QFETCH(QString, hex);
    QFETCH(bool, valid);
    QCOMPARE(clsRegistryAccess::isBinValid(hex), valid);
}

void TestRegistry::export_text_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("subkeys");
    QTest::addColumn<QByteArray>("text");

    // Export writes the default value first as @, then strings, then hex, then dwords, whatever
    // order the values were written in. The expandable string has no line. Empty binary data gives
    // "hex:" and dwords are eight upper-case hex digits.
    const QStringList main_key{
        "[HKEY_CURRENT_USER\\Software\\Meridia]",
        "@=\"Main window\"",
        "\"Port\"=\"COM3\"",
        "\"Mask\"=hex:0A,FF,00",
        "\"None\"=hex:",
        "\"Count\"=dword:0000000A",
        "\"Big\"=dword:DEADBEEF",
        "",
    };
    // Subkeys follow their parent depth first and by name. A key without values, such as A, still
    // gets a section and a blank line.
    const QStringList below{
        "[HKEY_CURRENT_USER\\Software\\Meridia\\A]", "",
        "[HKEY_CURRENT_USER\\Software\\Meridia\\A\\Deep]", "\"x\"=\"1\"", "",
        "[HKEY_CURRENT_USER\\Software\\Meridia\\b]", "",
    };
    const QStringList head{"REGEDIT4", ""};

    // The extra "" gives the final CRLF after the blank line that ends the last section.
    QTest::newRow("short root, with subkeys") << "HKCU\\Software\\Meridia" << true
                                              << crlf(head + main_key + below + QStringList{""});
    QTest::newRow("long root, key alone") << "HKEY_CURRENT_USER\\Software\\Meridia" << false
                                          << crlf(head + main_key + QStringList{""});
    // An empty default string is left out, so b exports as a section with no values.
    QTest::newRow("lower-case root, empty default left out")
        << "hkcu\\Software\\Meridia\\b" << true
        << crlf(head + QStringList{"[HKEY_CURRENT_USER\\Software\\Meridia\\b]", "", ""});
    // Without subkeys the root exports only its own section, and the root here holds no values.
    QTest::newRow("root alone") << "HKCU" << false << crlf(head + QStringList{"[HKEY_CURRENT_USER]", "", ""});
}

void TestRegistry::export_text()
{
    QFETCH(QString, path);
    QFETCH(bool, subkeys);
    QFETCH(QByteArray, text);
    MemoryRegistryStore store;
    fill_export_tree(store);
    clsRegistryAccess reg(store);
    // The data tag keeps the rows from writing to the same file.
    const QString file = dir_.filePath(QStringLiteral("export-%1.reg").arg(QTest::currentDataTag()));

    QStringList shown;
    // The callback receives each exported key by its long path.
    QCOMPARE(reg.ExportToReg(path, file, subkeys, [&](const QString& key) { shown << key; }), 1);
    QCOMPARE(read_file(file), text);

    QStringList sections;
    // The expected sections come from the expected text itself with the brackets stripped, so the
    // callback must report keys in the order they appear in the file.
    for (const auto& line : QString::fromLocal8Bit(text).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1Char('[')))
            sections << line.mid(1, line.size() - 2);
    }
    QCOMPARE(shown, sections);
}

void TestRegistry::export_refused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("file_exists");

    // An existing file is not overwritten. The other rows must fail without leaving a file behind.
    QTest::newRow("file exists") << "HKCU\\Software\\Meridia" << "taken.reg" << true;
    QTest::newRow("missing key") << "HKCU\\Software\\Nope" << "missing.reg" << false;
    QTest::newRow("unknown root") << "HKXY\\Software" << "unknown.reg" << false;
    QTest::newRow("folder missing") << "HKCU\\Software\\Meridia" << "no/such/folder.reg" << false;
}

void TestRegistry::export_refused()
{
    QFETCH(QString, path);
    QFETCH(QString, file);
    QFETCH(bool, file_exists);
    MemoryRegistryStore store;
    fill_export_tree(store);
    clsRegistryAccess reg(store);
    const QString name = dir_.filePath(file);
    const QByteArray old_content("keep me\r\n");
    if (file_exists)
        QVERIFY(write_file(name, old_content));

    // The callback argument is left out here, so export also works without one.
    QCOMPARE(reg.ExportToReg(path, name, true), 0);
    QCOMPARE(QFile::exists(name), file_exists);
    if (file_exists)
        QCOMPARE(read_file(name), old_content);
}

void TestRegistry::import_round_trip()
{
    MemoryRegistryStore original;
    fill_export_tree(original);
    // Texts a naive reader would mangle: quotes, "=", look-alikes of typed
    // data, brackets, path separators, spaces at the ends, a value past
    // ReadString's limit, names that need their quotes.
    put(original, QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Odd"),
        {string_value(QStringLiteral("quote"), "say \"hi\""),
         string_value(QStringLiteral("equals"), "a=b=c"),
         string_value(QStringLiteral("dword look-alike"), "dword:00000001"),
         string_value(QStringLiteral("hex look-alike"), "hex:01,02"),
         string_value(QStringLiteral("path"), "C:\\Program Files\\"),
         string_value(QStringLiteral("bracket"), "[HKCU\\x]"),
         string_value(QStringLiteral("comment"), ";not a comment"),
         string_value(QStringLiteral("spaces"), "  both ends  "),
         string_value(QStringLiteral("long"), QByteArray(300, 'L')),
         string_value(QStringLiteral("name=with=equals"), "1"),
         string_value(QStringLiteral("name \"quoted\""), "2"),
         binary_value(QStringLiteral("zeros"), QByteArray(4, '\0')),
         dword_value(QStringLiteral("max"), 0xFFFFFFFF),
         dword_value(QString(), 7)});
    put(original, QStringLiteral("HKLM\\SOFTWARE\\Odd\\Empty child"));

    clsRegistryAccess out(original);
    const QString first = dir_.filePath(QStringLiteral("round-1.reg"));
    // Each root is exported to a file of its own, and both files are imported into an empty store.
    QCOMPARE(out.ExportToReg(QStringLiteral("HKCU"), first, true), 1);
    QCOMPARE(out.ExportToReg(QStringLiteral("HKLM"), dir_.filePath(QStringLiteral("round-1m.reg")), true), 1);

    MemoryRegistryStore copy;
    clsRegistryAccess in(copy);
    // Key creation is switched off, yet both imports must succeed in building the whole tree. The
    // no-argument call after the imports is expected to yield false.
    in.CreateKeyIfDoesntExists(false);
    QCOMPARE(in.ImportFromReg(first), 1);
    QCOMPARE(in.ImportFromReg(dir_.filePath(QStringLiteral("round-1m.reg"))), 1);
    QVERIFY(!in.CreateKeyIfDoesntExists());

    // An expandable string has no form in these scripts, and an empty
    // default string is left out of them; everything else comes back.
    QStringList expected = dump(original, true);
    // These two lines are dropped because export has no line for them; everything else must match
    // the copy line for line.
    QCOMPARE(expected.removeAll(QStringLiteral("HKEY_CURRENT_USER\\Software\\Meridia|Exp|2|%TEMP%")), 1);
    QCOMPARE(expected.removeAll(QStringLiteral("HKEY_CURRENT_USER\\Software\\Meridia\\b||1|")), 1);
    // Sorted dumps keyed by path make the comparison independent of the order in which the import
    // wrote values.
    QCOMPARE(dump(copy, true), expected);

    const QString second = dir_.filePath(QStringLiteral("round-2.reg"));
    QCOMPARE(in.ExportToReg(QStringLiteral("HKCU"), second, true), 1);
    // Exporting the imported copy must give byte-identical text, so import and export keep the
    // same value order and key order.
    QCOMPARE(read_file(second), read_file(first));
    // The 300-character string came through the import intact, but ReadString still refuses it for
    // being over its 254-character limit.
    QCOMPARE(in.ReadString(QStringLiteral("HKLM\\SOFTWARE\\Odd"), QStringLiteral("long"), QStringLiteral("dflt")),
             QStringLiteral("dflt"));
}

void TestRegistry::import_accepted_data()
{
    QTest::addColumn<QByteArray>("script");
    // hkcu is the unsorted dump of the HKEY_CURRENT_USER part after the import, one line per key
    // or value.
    QTest::addColumn<QStringList>("hkcu");

    // Accepted forms: comment lines and lines without "=" are skipped. A bare name and bare data
    // make a string. Quoted data stays a string even when it looks like dword data. Spaces around
    // the parts are trimmed, and a bare type prefix is recognized in any case. New lists before
    // Old and Tree because subkeys list by name.
    QTest::newRow("every line form")
        << crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\New]", "\"s\"=\"v\"", "@=\"d\"", "\"n\"=dword:0000001f",
                 "\"b\"=hex:0a,ff", "\"e\"=hex:", "; \"c\"=\"comment\"", "no equals sign", "plain=text",
                 "\"q\"=\"dword:5\"", "  \"pad\" = \"x\"  ", "DWord=DWORD:1", ""})
        << QStringList{"HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\New", "  s|1|v", "  |1|d", "  n|4|1F 00 00 00",
                       "  b|3|0A FF", "  e|3|", "  plain|1|text", "  q|1|dword:5", "  pad|1|x",
                       "  DWord|4|01 00 00 00", "HKEY_CURRENT_USER\\Old", "  v|1|1", "HKEY_CURRENT_USER\\Tree",
                       "HKEY_CURRENT_USER\\Tree\\Child"};
    // The header and the root can be in lower case and need no blank line after them. "V" replaces
    // the existing "v" and keeps the old spelling.
    QTest::newRow("lower-case header, short root, value replaced")
        << crlf({"regedit4", "[hkcu\\old]", "\"V\"=\"2\""})
        << QStringList{"HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Old", "  v|1|2", "HKEY_CURRENT_USER\\Tree",
                       "HKEY_CURRENT_USER\\Tree\\Child"};
    // A leading "-" deletes the key. The next section builds Grand below the existing Tree\Child.
    QTest::newRow("delete key, then make another")
        << crlf({"REGEDIT4", "", "[-HKEY_CURRENT_USER\\Old]", "", "[HKEY_CURRENT_USER\\Tree\\Child\\Grand]"})
        << QStringList{"HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Tree", "HKEY_CURRENT_USER\\Tree\\Child",
                       "HKEY_CURRENT_USER\\Tree\\Child\\Grand"};
    // Deleting a key that does not exist is not an error.
    QTest::newRow("delete a key already gone")
        << crlf({"REGEDIT4", "[-HKEY_CURRENT_USER\\Nope]"})
        << QStringList{"HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Old", "  v|1|1", "HKEY_CURRENT_USER\\Tree",
                       "HKEY_CURRENT_USER\\Tree\\Child"};
    // A header with no line break after it and no sections is accepted and changes nothing.
    QTest::newRow("header alone") << QByteArray("REGEDIT4")
                                  << QStringList{"HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Old", "  v|1|1",
                                                 "HKEY_CURRENT_USER\\Tree", "HKEY_CURRENT_USER\\Tree\\Child"};
}

void TestRegistry::import_accepted()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, hkcu);
    MemoryRegistryStore store;
    put(store, QStringLiteral("HKCU\\Old"), {string_value(QStringLiteral("v"), "1")});
    put(store, QStringLiteral("HKCU\\Tree\\Child"));
    clsRegistryAccess reg(store);
    const QString file = dir_.filePath(QStringLiteral("accepted-%1.reg").arg(QTest::currentDataTag()));
    QVERIFY(write_file(file, script));

    QCOMPARE(reg.ImportFromReg(file), 1);
    // The HKCU lines must match exactly, and the line after them must be the HKLM header, which
    // proves no extra HKCU keys or values were added.
    QCOMPARE(dump(store).mid(0, hkcu.size()), hkcu);
    QCOMPARE(dump(store).value(hkcu.size()), QStringLiteral("HKEY_LOCAL_MACHINE"));
}

void TestRegistry::import_refused_data()
{
    QTest::addColumn<QByteArray>("script");

    // Prefixes the header and a blank line so that each row fails only on the lines it adds.
    auto with_header = [](const QStringList& lines) { return crlf(QStringList{"REGEDIT4", ""} + lines); };
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("no header") << crlf({"[HKEY_CURRENT_USER\\New]", "\"a\"=\"1\""});
    QTest::newRow("other header") << crlf({"REGEDIT5", "[HKEY_CURRENT_USER\\New]"});
    // Only the REGEDIT4 header is accepted.
    QTest::newRow("version 5 header") << crlf({"Windows Registry Editor Version 5.00", "[HKEY_CURRENT_USER\\New]"});
    QTest::newRow("header with a space") << crlf({"REGEDIT4 ", "[HKEY_CURRENT_USER\\New]"});
    // Lines must end in CRLF; line feeds alone are refused.
    QTest::newRow("line feeds only") << QByteArray("REGEDIT4\n\n[HKEY_CURRENT_USER\\New]\n\"a\"=\"1\"\n");
    QTest::newRow("value before any key") << with_header({"\"a\"=\"1\"", "[HKEY_CURRENT_USER\\New]"});
    QTest::newRow("key line not closed") << with_header({"[HKEY_CURRENT_USER\\New", "\"a\"=\"1\""});
    QTest::newRow("empty key line") << with_header({"[]"});
    QTest::newRow("unknown root") << with_header({"[HKEY_NOWHERE\\New]"});
    QTest::newRow("doubled separator") << with_header({"[HKEY_CURRENT_USER\\\\New]"});
    // A key name of 256 characters is refused.
    QTest::newRow("key name too long") << with_header({"[HKEY_CURRENT_USER\\" + QString(256, 'k') + "]"});
    QTest::newRow("root deleted") << with_header({"[-HKEY_CURRENT_USER]"});
    QTest::newRow("value under a deleted key") << with_header({"[-HKEY_CURRENT_USER\\Old]", "\"a\"=\"1\""});
    QTest::newRow("dword not hex") << with_header({"[HKEY_CURRENT_USER\\New]", "\"a\"=dword:zz"});
    // A dword takes at most eight hex digits and no 0x prefix.
    QTest::newRow("dword nine digits") << with_header({"[HKEY_CURRENT_USER\\New]", "\"a\"=dword:100000000"});
    QTest::newRow("dword empty") << with_header({"[HKEY_CURRENT_USER\\New]", "\"a\"=dword:"});
    QTest::newRow("dword with prefix") << with_header({"[HKEY_CURRENT_USER\\New]", "\"a\"=dword:0x10"});
    QTest::newRow("hex odd digit count") << with_header({"[HKEY_CURRENT_USER\\New]", "\"a\"=hex:0,ff"});
    QTest::newRow("hex not hex") << with_header({"[HKEY_CURRENT_USER\\New]", "\"a\"=hex:0g"});
    // Hex data continued with a backslash onto the next line is refused, as is hex with a type in
    // parentheses.
    QTest::newRow("hex continued on next line") << with_header({"[HKEY_CURRENT_USER\\New]", "\"a\"=hex:01,02,\\",
                                                                "  03,04"});
    QTest::newRow("typed hex") << with_header({"[HKEY_CURRENT_USER\\New]", "\"a\"=hex(2):41,00"});
    QTest::newRow("string not closed") << with_header({"[HKEY_CURRENT_USER\\New]", "\"a\"=\"open"});
    QTest::newRow("name not closed") << with_header({"[HKEY_CURRENT_USER\\New]", "\"a=1"});
    // A bare name or bare data must not contain a quote.
    QTest::newRow("quote in a bare name") << with_header({"[HKEY_CURRENT_USER\\New]", "a\"b=1"});
    QTest::newRow("quote in bare data") << with_header({"[HKEY_CURRENT_USER\\New]", "a=b\"c"});
    QTest::newRow("zero in a key name") << with_header({"[HKEY_CURRENT_USER\\Ne" + QString(QChar(0)) + "w]"});
    QTest::newRow("zero in a value name")
        << with_header({"[HKEY_CURRENT_USER\\New]", "\"a" + QString(QChar(0)) + "b\"=\"1\""});
    // The valid lines before the bad one must not be applied either: the whole file is refused and
    // the store ends as it was.
    QTest::newRow("good lines, bad last line")
        << with_header({"[HKEY_CURRENT_USER\\New]", "\"a\"=\"1\"", "[-HKEY_CURRENT_USER\\Old]",
                        "[HKEY_CURRENT_USER\\More]", "\"b\"=dword:xyz"});
    // Well formed, but the registry refuses them.
    QTest::newRow("read-only key") << with_header({"[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]",
                                                   "\"x\"=\"COM9\""});
    // Deleting a key that still has subkeys is refused, as KillKey refuses it, and that also
    // refuses the whole file.
    QTest::newRow("key with subkeys deleted") << with_header({"[-HKEY_CURRENT_USER\\Tree]"});
}

void TestRegistry::import_refused()
{
    QFETCH(QByteArray, script);
    MemoryRegistryStore store;
    put(store, QStringLiteral("HKCU\\Old"), {string_value(QStringLiteral("v"), "1")});
    put(store, QStringLiteral("HKCU\\Tree\\Child"));
    // The device map is provided with one value, so the snapshot also covers what the read-only
    // key lists.
    store.provide_key(device_map, [] { return QList<RegistryValue>{string_value(QStringLiteral("d"), "COM1")}; });
    clsRegistryAccess reg(store);
    // Taken before the import, so every row can be checked to leave the store exactly as it was.
    const QStringList before = dump(store);
    const QString file = dir_.filePath(QStringLiteral("refused-%1.reg").arg(QTest::currentDataTag()));
    QVERIFY(write_file(file, script));

    QCOMPARE(reg.ImportFromReg(file), 0);
    QCOMPARE(dump(store), before);
}

void TestRegistry::import_unreadable_file_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("missing") << dir_.filePath(QStringLiteral("nothing-here.reg"));
    // A folder cannot be read as a file.
    QTest::newRow("folder") << dir_.path();
    // /dev/zero gives zero bytes without end; ImportFromReg is expected to return 0 for it as for
    // the others.
    QTest::newRow("device") << QStringLiteral("/dev/zero");
}

void TestRegistry::import_unreadable_file()
{
    QFETCH(QString, file);
    MemoryRegistryStore store;
    clsRegistryAccess reg(store);
    const QStringList before = dump(store);
    QCOMPARE(reg.ImportFromReg(file), 0);
    QCOMPARE(dump(store), before);
}

void TestRegistry::import_survives_damaged_files()
{
    // Damaged copies of a real export: each is either refused or applied,
    // never read past its end (the sanitizer build watches for that).
    MemoryRegistryStore source;
    fill_export_tree(source);
    clsRegistryAccess out(source);
    const QString original = dir_.filePath(QStringLiteral("damage-source.reg"));
    QCOMPARE(out.ExportToReg(QStringLiteral("HKCU"), original, true), 1);
    const QByteArray good = read_file(original);
    // The explicit length is needed because the bytes start with a zero. Each byte here is a line
    // break, bracket, quote or other character the parser gives meaning to.
    const QByteArray nasty("\0\r\n[]\"=;-\\,:", 12);

    // A fixed seed makes the 300 rounds the same on every run, so a round number in a failure
    // message can be reproduced.
    QRandomGenerator random(20240611);
    const QString file = dir_.filePath(QStringLiteral("damaged.reg"));
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = good;
        // Each round makes one to six edits to a fresh copy of the good export.
        const int edits = 1 + random.bounded(6);
        for (int e = 0; e < edits; ++e) {
            // The position is drawn within the current size, which the reset below keeps above
            // zero.
            const int at = random.bounded(static_cast<int>(bytes.size()));
            switch (random.bounded(3)) {
            case 0: bytes[at] = nasty[random.bounded(static_cast<int>(nasty.size()))]; break;
            // Removes one to eight bytes; QByteArray::remove stops at the end of the array.
            case 1: bytes.remove(at, 1 + random.bounded(8)); break;
            default: bytes.insert(at, static_cast<char>(random.bounded(256))); break;
            }
            // A one-byte array keeps the next bounded call from getting a range of zero.
            if (bytes.isEmpty())
                bytes = "R";
        }
        // Each round starts from a new file holding only this round's bytes.
        QFile::remove(file);
        QVERIFY(write_file(file, bytes));
        // A fresh target store for each round keeps one round's import from affecting the next.
        MemoryRegistryStore target;
        clsRegistryAccess in(target);
        const int result = in.ImportFromReg(file);
        // Any result other than 0 or 1 fails, and the message carries the round number.
        QVERIFY2(result == 0 || result == 1, qPrintable(QString::number(round)));
    }
}

// Runs the tests with a QCoreApplication and no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
