// Writes the seed corpora of the fuzz drivers into fuzz/corpus/<driver>/:
// the factory table and pagers as the transfers leave them, the program's
// own field tags, registry scripts as the class exports them, and board
// conversations in the byte script fuzz_board_replies reads, made of the
// protocol's own frames. Run it again when a driver's input layout
// changes: make_seeds <fuzz/corpus folder>.
#include "editors/bound_fields.h"
#include "link/board_frame.h"
#include "link/transfer_steps.h"
#include "sim/pager_memory.h"
#include "support/memory_registry_store.h"
#include "support/registry_access.h"
#include "table/factory.h"

#ifdef MERIDIA_HAVE_CLI
#include "cli/table_json.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <set>

using namespace meridia;

namespace {

QString out_dir;

void put(const QString& driver, const QString& name, const QByteArray& bytes)
{
    const QString dir = out_dir + QLatin1Char('/') + driver;
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
}

QByteArray bytes_of(const PagerTable& t)
{
    return QByteArray(reinterpret_cast<const char*>(t.bytes().data()), PagerTable::size);
}

PagerTable with_model(PagerTable t, const char* text)
{
    for (int i = 0; i < 12; ++i)
        t.set(model_text_address + i, uint8_t(text[i]));
    return t;
}

void table_seeds()
{
    const PagerTable factory = build_factory_table();
    const PagerTable pager = fresh_pager_memory();
    const QList<std::pair<QString, QByteArray>> seeds{
        {"factory.tbl", bytes_of(factory)},
        {"pager.tbl", bytes_of(pager)},
        {"version-0515.tbl", bytes_of(with_model(factory, "KIMBE V05.15"))},
        {"version-0514.tbl", bytes_of(with_model(factory, "KIMBE V05.14"))},
        {"version-letters.tbl", bytes_of(with_model(factory, "KIMBE Vx5.1y"))},
        {"other-family.tbl", bytes_of(with_model(factory, "OTHER V06.00"))},
        {"short-model-cut.tbl", bytes_of(factory).left(model_text_address + 8)},
        {"short-model-whole.tbl", bytes_of(factory).left(model_text_address + 12)},
        {"long.tbl", bytes_of(factory) + QByteArray(904, '\x5A')},
        {"empty.tbl", QByteArray()},
    };
    for (const auto& [name, bytes] : seeds) {
        put("table_file", name, bytes);
        put("table_open", name, bytes);
    }
    // A pager full of erased bytes and one full of zeros, model text kept:
    // every loader sees values no editor ever stores.
    PagerTable erased;
    erased.fill(0xFF);
    put("table_open", "erased.tbl", bytes_of(with_model(erased, "KIMBE V06.00")));
    PagerTable zeros;
    zeros.fill(0x00);
    put("table_open", "zeros.tbl", bytes_of(with_model(zeros, "KIMBE V06.00")));
}

void field_tag_seeds()
{
    std::set<std::string> tags;
    for (const BoundControl& c : bound_controls())
        tags.insert(c.tag);
    int i = 0;
    for (const std::string& tag : tags)
        put("field_tag", QStringLiteral("bound-%1").arg(i++, 3, 10, QLatin1Char('0')), QByteArray::fromStdString(tag));
    const char* odd[] = {"&H758,7,1,chk,extra", "&hFFF,0,8,Lng", " &H36 , 0 , 1 , chkN", "&H1000,0,1,chk",
                         "&H36,7,2,chk", "&H36,0,0,cbo", "&H,0,1,chk", "&H36,0,1"};
    for (const char* tag : odd)
        put("field_tag", QStringLiteral("odd-%1").arg(i++, 3, 10, QLatin1Char('0')), QByteArray(tag));
}

void registry_seeds()
{
    QTemporaryDir tmp;
    MemoryRegistryStore store;
    clsRegistryAccess reg(store);
    reg.WriteString("HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM", "\\Device\\USBSER000", "COM3");
    reg.WriteString("HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM", "\\Device\\Serial0", "COM1");
    reg.WriteString("HKCU\\Software\\Meridia", "@", "Meridia Pro");
    reg.WriteDWORD("HKCU\\Software\\Meridia", "Port", 3);
    reg.WriteBinary("HKCU\\Software\\Meridia\\Table", "Model", "4B 49 4D 42 45 20 56 30 36 2E 30 30");
    reg.CreateKey("HKCU\\Software\\Meridia\\Empty");
    const QList<std::pair<QString, QString>> exports{{"HKLM\\HARDWARE", "device-map.reg"},
                                                     {"HKCU\\Software", "software.reg"}};
    for (const auto& [key, name] : exports) {
        const QString file = tmp.filePath(name);
        if (reg.ExportToReg(key, file, true) != 1) {
            std::fprintf(stderr, "export of %s failed\n", qPrintable(key));
            std::exit(1);
        }
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        put("registry_import", name, f.readAll());
    }
    put("registry_import", "delete-and-values.reg",
        "REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\Software\\Meridia\\Table]\r\n\r\n[HKEY_CURRENT_USER\\New]\r\n"
        "\"s\"=\"v\"\r\n@=\"d\"\r\n\"n\"=dword:0000001f\r\n\"b\"=hex:00,ff,10\r\nplain=text\r\n; comment\r\n");
    put("registry_import", "quoted-names.reg",
        "REGEDIT4\r\n[HKCU\\Q]\r\n\"a=b\"=\"c=d\"\r\n\"x\"=\"say \"hi\"\"\r\n\"dword\"=\"dword:1\"\r\n");
    put("registry_import", "refused.reg", "REGEDIT4\r\n\"orphan\"=\"value\"\r\n");
}

// The byte script of fuzz_board_replies: the device map, the transfer
// switches and scripted answers, then operations, each request answered
// as its mode byte says. These are conversations with a well-behaved board.
class Conversation {
public:
    QByteArray bytes;

    Conversation& map_com3()
    {
        add({1, 1}); // one entry: COM3
        return *this;
    }
    Conversation& switches(bool guard, bool password)
    {
        add({uint8_t(guard), uint8_t(password)});
        for (int i = 0; i < 4; ++i) {
            add({1});
            bytes += "418503";
        }
        return *this;
    }
    Conversation& op(uint8_t code) { add({code}); return *this; }
    Conversation& open_ok() { add({0}); return *this; }
    // A prompt reply in one piece; `data` for the probe's two bytes and the
    // data of a read reply.
    Conversation& answer(const QByteArray& data = {})
    {
        add({0});
        bytes += data;
        add({5, 0}); // 5 ms on the way, no gap after it
        return *this;
    }
    Conversation& connect()
    {
        op(0).add({1}); // at start-up
        open_ok().answer(QByteArray("\x00\x06", 2));
        return answer(); // the start command's acknowledgement
    }
    Conversation& read_blocks(const PagerTable& pager, int start, int end)
    {
        open_ok();
        for (int a = start; a <= end; a += frame::max_block) {
            const int n = std::min(frame::max_block, end - a + 1);
            answer(QByteArray(reinterpret_cast<const char*>(pager.bytes().data()) + a, n));
        }
        return *this;
    }
    Conversation& write_blocks(int count)
    {
        open_ok();
        for (int i = 0; i < count; ++i)
            answer();
        return *this;
    }

    // The two words a block operation takes its range from.
    Conversation& range(int start, int count)
    {
        const int spread = count - 1 + 20;
        return add({uint8_t(start >> 8), uint8_t(start), uint8_t(spread >> 8), uint8_t(spread)});
    }
    Conversation& add(std::initializer_list<uint8_t> b)
    {
        for (uint8_t v : b)
            bytes.append(char(v));
        return *this;
    }
};

void board_seeds()
{
    const PagerTable pager = fresh_pager_memory();
    put("board_replies", "connect.bin", Conversation().map_com3().switches(false, false).connect().bytes);

    Conversation read;
    read.map_com3().switches(false, false).connect().op(7);
    read.read_blocks(pager, model_text_address, model_text_address + 11).read_blocks(pager, 0, PagerTable::last_index);
    put("board_replies", "read-table.bin", read.bytes);

    // The pager after the write holds the table as the write sealed it.
    PagerTable written = build_factory_table();
    for (int a = 0x7FA; a <= 0x7FD; ++a)
        written.set(a, pager.at(a));
    seal_table(written);
    Conversation write;
    write.map_com3().switches(false, false).connect().op(8);
    write.read_blocks(pager, 0x7FA, 0x7FD).write_blocks(32).read_blocks(written, 0, PagerTable::last_index);
    put("board_replies", "write-verify.bin", write.bytes);

    Conversation firmware;
    firmware.map_com3().switches(false, false).connect().op(10).read_blocks(pager, 0x7FA, 0x7FD);
    put("board_replies", "firmware.bin", firmware.bytes);

    Conversation ranges;
    ranges.map_com3().switches(false, false).connect();
    ranges.op(1).range(0x7E0, 12).read_blocks(pager, 0x7E0, 0x7EB);
    ranges.op(2).range(0x100, 200).write_blocks(2);
    put("board_replies", "read-range.bin", ranges.bytes);

    // The watch finds the board, loses it, sees the map empty, then finds
    // it again when its port comes back.
    Conversation watch;
    watch.map_com3().switches(true, true).op(4).open_ok().answer(QByteArray("\x00\x06", 2)).answer();
    watch.op(6).op(4).op(5).add({0}).op(4).op(5).map_com3().op(4).open_ok();
    watch.answer(QByteArray("\x00\x06", 2)).answer();
    put("board_replies", "watch.bin", watch.bytes);
}

void cli_json_seeds()
{
#ifdef MERIDIA_HAVE_CLI
    put("cli_json", "factory.json", cli::export_table_json(build_factory_table()));
    put("cli_json", "pager.json", cli::export_table_json(fresh_pager_memory()));
    PagerTable erased;
    erased.fill(0xFF);
    put("cli_json", "erased.json", cli::export_table_json(with_model(erased, "KIMBE V06.00")));
    put("cli_json", "empty-object.json", "{}");
    put("cli_json", "not-an-object.json", "[1, 2, 3]");
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <fuzz/corpus folder>\n");
        return 2;
    }
    out_dir = QString::fromLocal8Bit(argv[1]);
    table_seeds();
    field_tag_seeds();
    registry_seeds();
    board_seeds();
    cli_json_seeds();
    return 0;
}
