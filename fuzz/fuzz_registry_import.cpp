// A REGEDIT4 script of any bytes, imported by the registry class into a
// store that already holds a small tree. Besides surviving it:
// - a refused script that cannot have failed half way (it deletes no key,
//   and deleting a key with subkeys is the one step that can fail) leaves
//   the store exactly as it was: the class checks the whole file first;
// - what an accepted script left in the store comes back unchanged through
//   the class's own export and a re-import into an empty store.
//   The script format cannot carry three things, which are left out of the
//   comparison: a quote inside a name or string (nothing escapes it), the
//   part of a string after a zero byte (a string ends there), and an empty
//   default string (the export writes "@=" only for text).
#include "fuzz_support.h"

#include "support/memory_registry_store.h"
#include "support/registry_access.h"
#include "support/registry_text.h"

#include <QCoreApplication>
#include <QFile>

using namespace meridia;

namespace {

constexpr RegistryRoot all_roots[] = {RegistryRoot::ClassesRoot,  RegistryRoot::CurrentUser,
                                      RegistryRoot::LocalMachine, RegistryRoot::Users,
                                      RegistryRoot::PerformanceData, RegistryRoot::CurrentConfig,
                                      RegistryRoot::DynData};

void seed(clsRegistryAccess& reg)
{
    reg.WriteString("HKCU\\Software\\Meridia", "Port", "COM3");
    reg.WriteDWORD("HKCU\\Software\\Meridia", "Baud", 9600);
    reg.WriteBinary("HKCU\\Software\\Meridia\\Table", "Head", "4B 49 4D 42 45");
    reg.WriteString("HKLM\\SOFTWARE\\Vendor", "@", "default");
}

struct Dump {
    QStringList lines;
    bool unwritable = false; // holds something a script cannot carry
};

void dump_key(const RegistryStore& store, RegistryRoot root, const QString& subkey, Dump& out)
{
    out.lines << QStringLiteral("[%1\\%2]").arg(int(root)).arg(subkey);
    if (subkey.contains(QLatin1Char('"')))
        out.unwritable = true;
    // The export writes values grouped by type, so only the set compares.
    QStringList value_lines;
    if (const auto values = store.values(root, subkey)) {
        for (const RegistryValue& v : *values) {
            QByteArray data = v.data;
            const bool text = v.type == registry_type::string;
            if (text) {
                data = registry_text::string_text(v.data).toLocal8Bit();
                if (v.name.isEmpty() && data.isEmpty())
                    continue;
            }
            if (v.name.contains(QLatin1Char('"')) || (text && data.contains('"')))
                out.unwritable = true;
            value_lines << v.name + QStringLiteral("=%1:").arg(v.type) + QString::fromLatin1(data.toHex());
        }
    }
    value_lines.sort();
    out.lines += value_lines;
    if (const auto children = store.subkeys(root, subkey)) {
        for (const QString& c : *children)
            dump_key(store, root, subkey.isEmpty() ? c : subkey + QLatin1Char('\\') + c, out);
    }
}

Dump dump(const RegistryStore& store)
{
    Dump out;
    for (RegistryRoot root : all_roots)
        dump_key(store, root, QString(), out);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The text conversions behave as in the program.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString script = fuzz::scratch_path("import.reg");
    static const QString exported = fuzz::scratch_path("export.reg");
    fuzz::write_file(script, data, size);

    MemoryRegistryStore store;
    clsRegistryAccess reg(store);
    seed(reg);
    const Dump before = dump(store);

    const int result = reg.ImportFromReg(script);
    FUZZ_CHECK(result == 0 || result == 1);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (result == 0) {
        if (!bytes.contains("[-"))
            FUZZ_CHECK(dump(store).lines == before.lines);
        return 0;
    }

    const Dump imported = dump(store);
    MemoryRegistryStore again_store;
    clsRegistryAccess again(again_store);
    for (RegistryRoot root : all_roots) {
        QFile::remove(exported);
        FUZZ_CHECK(reg.ExportToReg(registry_long_path({root, QString()}), exported, true) == 1);
        const int back = again.ImportFromReg(exported);
        FUZZ_CHECK(imported.unwritable || back == 1);
    }
    if (!imported.unwritable) {
        const Dump round = dump(again_store);
        if (round.lines != imported.lines) {
            for (const QString& l : imported.lines)
                std::fprintf(stderr, "imported: %s\n", qPrintable(l));
            for (const QString& l : round.lines)
                std::fprintf(stderr, "round:    %s\n", qPrintable(l));
        }
        FUZZ_CHECK(round.lines == imported.lines);
    }
    return 0;
}
