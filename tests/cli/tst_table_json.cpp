// The table as a JSON document: every byte of any table survives export and
// import, and a field edited in the document is stored by the window's
// rule for it, with the window's message when the rule refuses.
#include "cli/table_fields.h"
#include "cli/table_json.h"
#include "core/messages.h"
#include "editors/capcode_rows.h"
#include "editors/frequency.h"
#include "editors/generic_binding.h"
#include "editors/source_prompts.h"
#include "table/factory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace meridia;
using namespace meridia::cli;

namespace {

// The table is exported and parsed back into an object, so tests can edit single keys before
// importing.
QJsonObject exported(const PagerTable& t) { return QJsonDocument::fromJson(export_table_json(t)).object(); }

// The edited object is serialised again. Messages collects every message the import would show the
// user.
JsonImport imported(const QJsonObject& doc, Messages& messages)
{
    return import_table_json(QJsonDocument(doc).toJson(), messages);
}

// Sets one key of one item of a list ("capcodes", slot 3).
void set_item(QJsonObject& doc, const QString& list, const QString& id_key, int id, const QString& key,
              const QJsonValue& v)
{
    // QJsonArray and QJsonObject hold values, not references, so each level is changed and written
    // back. Every item whose id matches is changed; if none matches, the document keeps its
    // content.
    QJsonArray items = doc.value(list).toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QJsonObject o = items[i].toObject();
        if (o.value(id_key).toInt() == id) {
            o[key] = v;
            items[i] = o;
        }
    }
    doc[list] = items;
}

// This works like set_item for "options", "<tab>", "<key>". A tab missing from the document is
// created as a new object.
void set_option(QJsonObject& doc, const QString& tab, const QString& key, const QJsonValue& v)
{
    QJsonObject options = doc.value(QStringLiteral("options")).toObject();
    QJsonObject o = options.value(tab).toObject();
    o[key] = v;
    options[tab] = o;
    doc[QStringLiteral("options")] = options;
}

// Returns the first differing address with both bytes in lower-case hex, or an empty string when
// the tables are equal. Address 0x100 holding 41 and 40 gives "0x100: 41 != 40". The address is
// space-padded to three digits.
QString first_difference(const PagerTable& a, const PagerTable& b)
{
    for (int i = 0; i < PagerTable::size; ++i)
        if (a.at(i) != b.at(i))
            return QStringLiteral("0x%1: %2 != %3").arg(i, 3, 16).arg(a.at(i), 2, 16).arg(b.at(i), 2, 16);
    return {};
}

// Tables of several kinds, so that every field meets bytes it can decode
// and bytes it cannot.
enum class Kind { Random, FactorySprinkled, Erased, LongFlags, Zeros };

// Every kind starts from the factory table, so the parts a kind leaves alone still decode.
PagerTable table_of(Kind kind, QRandomGenerator& g)
{
    PagerTable t = build_factory_table();
    switch (kind) {
    case Kind::Random:
        for (auto& b : t.bytes())
            b = uint8_t(g.bounded(256));
        break;
    case Kind::FactorySprinkled:
        // bounded(1, 200) gives 1 to 199 single-byte changes at random addresses.
        for (int n = g.bounded(1, 200); n > 0; --n)
            t.set(g.bounded(PagerTable::size), uint8_t(g.bounded(256)));
        break;
    case Kind::Erased:
        // This makes one run of 1 to 1023 bytes of 0xFF from a random start. The run is cut short
        // at the end of the table.
        for (int a = g.bounded(PagerTable::size), n = g.bounded(1, 1024); n > 0 && a < PagerTable::size; ++a, --n)
            t.set(a, 0xFF);
        break;
    case Kind::LongFlags:
        // This touches 16 four-byte words from 0xB1. The first byte gets 0x40 set plus random low
        // bits, the next two get random bytes, and the fourth byte is left as it was.
        for (int k = 0; k < 16; ++k) {
            const int a = 0xB1 + 4 * k;
            t.set(a, uint8_t(t.at(a) | 0x40 | g.bounded(0x20)));
            t.set(a + 1, uint8_t(g.bounded(256)));
            t.set(a + 2, uint8_t(g.bounded(256)));
        }
        break;
    case Kind::Zeros:
        for (int n = g.bounded(1, 64); n > 0; --n) {
            // The start is limited so each 32-byte run fits inside the table. Runs may overlap.
            const int a = g.bounded(PagerTable::size - 32);
            for (int i = 0; i < 32; ++i)
                t.set(a + i, 0);
        }
        break;
    }
    return t;
}

// What the capcode box does when it is left, including the source prompt
// it fills in "Auto Cap." mode.
void window_enter_capcode(PagerTable& t, int k, const QString& text, Messages& m)
{
    CapcodeRows rows;
    rows.long_pair = read_CapLen(t).long_pair;
    rows.text = read_dftaddr(t, rows.long_pair);
    const CapcodeEntry entry = enter_capcode(t, rows, k, text, m);
    if (entry.auto_cap_prompt)
        auto_cap_prompt(t, k, rows.text[size_t(k)], rows.long_pair, m);
}

// Slot 0 is turned into a long pair and given the long capcode 3000000000. Slot 1 then becomes its
// second half, which the "second half" rows rely on.
PagerTable long_pair_table()
{
    PagerTable t = build_factory_table();
    CapcodeRows rows;
    rows.long_pair = read_CapLen(t).long_pair;
    rows.text = read_dftaddr(t, rows.long_pair);
    change_pair_length(t, rows, 0, true);
    RecordingMessages m;
    enter_capcode(t, rows, 0, QStringLiteral("3000000000"), m);
    return t;
}

PagerTable auto_cap_table()
{
    PagerTable t = build_factory_table();
    tbl_write_bits(t, 0x32, 4, source_mode_auto_cap, 2);
    return t;
}

// Any name other than the two special ones, "factory" included, gives the factory table.
PagerTable base_table(const QString& name)
{
    if (name == QLatin1String("long pair"))
        return long_pair_table();
    if (name == QLatin1String("auto cap"))
        return auto_cap_table();
    return build_factory_table();
}

} // namespace

class TestTableJson : public QObject {
    Q_OBJECT

private slots:
    void round_trip_keeps_every_byte_data();
    void round_trip_keeps_every_byte();
    void edits_follow_the_window_rules_data();
    void edits_follow_the_window_rules();
    void refused_documents_data();
    void refused_documents();
    void document_without_image_starts_from_factory_table();
    void any_value_is_stored_or_refused();
    void keys_from_captions_data();
    void keys_from_captions();
    void every_option_has_one_key();
};

void TestTableJson::round_trip_keeps_every_byte_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make any failing table reproducible.
    QTest::newRow("random bytes") << int(Kind::Random) << 20240501u;
    QTest::newRow("factory table, bytes changed here and there") << int(Kind::FactorySprinkled) << 7u;
    QTest::newRow("erased runs") << int(Kind::Erased) << 11u;
    QTest::newRow("long flags on words no capcode encodes to") << int(Kind::LongFlags) << 13u;
    QTest::newRow("zeroed runs") << int(Kind::Zeros) << 17u;
}

void TestTableJson::round_trip_keeps_every_byte()
{
    QFETCH(int, kind);
    QFETCH(quint32, seed);
    QRandomGenerator g(seed);
    // Sixty tables per kind are tested. Each must import as Ok, match byte for byte, and raise no
    // message.
    for (int n = 0; n < 60; ++n) {
        const PagerTable t = table_of(Kind(kind), g);
        RecordingMessages m;
        const JsonImport back = import_table_json(export_table_json(t), m);
        QVERIFY2(back.status == JsonImport::Status::Ok, qPrintable(back.error));
        QVERIFY2(back.table == t, qPrintable(QStringLiteral("table %1: %2").arg(n).arg(first_difference(back.table, t))));
        QCOMPARE(m.texts(), QStringList());
    }
}

void TestTableJson::edits_follow_the_window_rules_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("field"); // capcode, frequency, prompt
    QTest::addColumn<int>("index");     // capcode slot 0-15, prompt box
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // the window's message; empty when stored

    QTest::newRow("short capcode") << "factory" << "capcode" << 0 << "1500000" << "";
    QTest::newRow("capcode moves the frame mask") << "factory" << "capcode" << 0 << "1500011" << "";
    QTest::newRow("capcode of a later row") << "factory" << "capcode" << 5 << "7" << "";
    QTest::newRow("long capcode on a long pair") << "long pair" << "capcode" << 0 << "3000000123" << "";
    QTest::newRow("short capcode on a long pair") << "long pair" << "capcode" << 0 << "1500000" << "";
    QTest::newRow("auto cap mode fills the source prompt") << "auto cap" << "capcode" << 2 << "1234" << "";
    QTest::newRow("capcode at the short limit") << "factory" << "capcode" << 0 << "2031615" << "Invalid Capcode!";
    QTest::newRow("capcode between the encodings") << "long pair" << "capcode" << 0 << "2050000" << "Invalid Capcode!";
    QTest::newRow("capcode 0") << "factory" << "capcode" << 0 << "0"
                               << "Please insert a number between 1 to 2031615";
    QTest::newRow("long capcode in a short pair") << "factory" << "capcode" << 0 << "3000000000"
                                                  << "Please insert a number between 1 to 2031615";
    QTest::newRow("capcode that is no number") << "factory" << "capcode" << 1 << "12a" << "Please insert a numeric!";

    QTest::newRow("frequency on the 5 kHz raster") << "factory" << "frequency" << 0 << "1530050" << "";
    QTest::newRow("frequency on the 25 kHz raster") << "factory" << "frequency" << 0 << "1370125" << "";
    QTest::newRow("frequency off both rasters") << "factory" << "frequency" << 0 << "1530030"
                                                << "Channel Spacing Error!";
    QTest::newRow("frequency above the band")
        << "factory" << "frequency" << 0 << "1800001"
        << "Frequency setting error(1300000 < = Frequency < =1800000 )";
    QTest::newRow("frequency that is no number") << "factory" << "frequency" << 0 << "1.3e6"
                                                 << "Please insert a decimal numeric!";

    QTest::newRow("prompt with leading spaces") << "factory" << "prompt" << 1 << "  HELLO" << "";
    QTest::newRow("alert-mode prompt") << "factory" << "prompt" << 14 << " NAP" << "";
    QTest::newRow("source prompt of a long pair takes its partner") << "long pair" << "prompt" << 33 << "BOSS" << "";
    QTest::newRow("prompt of 18 characters") << "factory" << "prompt" << 2 << "  ABCDEFGHIJKLMNOPQR" << "";
    QTest::newRow("prompt of 19 characters") << "factory" << "prompt" << 2 << "ABCDEFGHIJKLMNOPQRS"
                                             << "Can not exceed 18 characters exclude left space!";
}

void TestTableJson::edits_follow_the_window_rules()
{
    QFETCH(QString, base);
    QFETCH(QString, field);
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);

    // The same edit is made twice: once through the window's own functions on `window`, and once
    // as a JSON value. The import must then produce exactly window's table and the same messages,
    // or refuse with the window's last message.
    const PagerTable start = base_table(base);

    PagerTable window = start;
    RecordingMessages window_messages;
    QString path;
    QJsonObject doc = exported(start);
    // Text made only of digits becomes a JSON number, and anything else stays text. "1500000"
    // becomes 1500000, while "12a" and "1.3e6" reach the import as text. Empty text also stays
    // text.
    bool all_digits = !typed.isEmpty();
    for (QChar c : typed)
        all_digits = all_digits && c.isDigit();
    const QJsonValue value = all_digits ? QJsonValue(typed.toLongLong()) : QJsonValue(typed);
    if (field == QLatin1String("capcode")) {
        window_enter_capcode(window, index, typed, window_messages);
        // Slots are numbered from 1 in the document, so index 0 is slot 1.
        set_item(doc, QStringLiteral("capcodes"), QStringLiteral("slot"), index + 1, field, value);
        path = QStringLiteral("capcodes[slot=%1].capcode").arg(index + 1);
    } else if (field == QLatin1String("frequency")) {
        // If the band cannot be read from the table, -1 is passed as the band.
        const FreqEntryResult r = enter_frequency(window, band_from_table(window).value_or(-1), typed);
        if (!r.ok)
            window_messages.info(r.message);
        doc[field] = value;
        path = field;
    } else {
        enter_prompt(window, index, typed, read_CapLen(window).long_pair, window_messages);
        // Prompts live in two lists chosen by is_source_prompt. The box number is the same in
        // both.
        const QString list = is_source_prompt(index) ? QStringLiteral("source_prompts") : QStringLiteral("prompts");
        set_item(doc, list, QStringLiteral("box"), index, QStringLiteral("text"), typed);
        path = list + QStringLiteral("[box=%1].text").arg(index);
    }

    RecordingMessages messages;
    const JsonImport result = imported(doc, messages);
    if (refusal.isEmpty()) {
        QVERIFY2(result.status == JsonImport::Status::Ok, qPrintable(result.error));
        QVERIFY2(result.table == window, qPrintable(first_difference(result.table, window)));
        // This check guards against a row whose edit happens to store the value already there.
        QVERIFY(result.table != start);
        QCOMPARE(messages.texts(), window_messages.texts());
    } else {
        // The window's last message must match the row's refusal, which confirms the row itself.
        // The import error then prefixes the path, as in "capcodes[slot=1].capcode: Invalid
        // Capcode!".
        QCOMPARE(window_messages.last(), refusal);
        QCOMPARE(int(result.status), int(JsonImport::Status::Refused));
        QCOMPARE(result.error, path + QStringLiteral(": ") + refusal);
    }
}

void TestTableJson::refused_documents_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    // Every edited document starts from long_pair_table, so slot 2 is the second half of a long
    // pair.
    const auto with = [](const std::function<void(QJsonObject&)>& change) {
        QJsonObject doc = exported(long_pair_table());
        change(doc);
        return QJsonDocument(doc).toJson();
    };
    // Unreadable covers faults in the document's shape or value kinds. Refused covers values that
    // the window's rules turn down.
    const int unreadable = int(JsonImport::Status::Unreadable);
    const int refused = int(JsonImport::Status::Refused);

    QTest::newRow("no JSON") << QByteArray("{\n  \"band\": \n") << unreadable << "not JSON: unterminated object (line 3)";
    QTest::newRow("a list at the top") << QByteArray("[]") << unreadable
                                       << "not a table document: no object at the top";
    QTest::newRow("misspelt key") << with([](QJsonObject& d) { d["frequncy"] = 1530050; }) << unreadable
                                  << "unknown field \"frequncy\"";
    QTest::newRow("misspelt option") << with([](QJsonObject& d) { set_option(d, "alerts_status", "read_timeout", "8 sec"); })
                                     << unreadable << "unknown field \"options.alerts_status.read_timeout\"";
    QTest::newRow("slot the table has not")
        << with([](QJsonObject& d) {
               QJsonArray a = d["capcodes"].toArray();
               a.append(QJsonObject{{"slot", 17}, {"capcode", 5}});
               d["capcodes"] = a;
           })
        << unreadable << "an item of \"capcodes\" has no slot of the table (\"slot\": 17)";
    // 8190 hex digits are 4095 bytes, one short of the 4096 the message asks for.
    QTest::newRow("image one byte short")
        << with([](QJsonObject& d) { d["image"] = d["image"].toString().left(8190); }) << unreadable
        << "\"image\" should be the 4096 bytes of the table in hexadecimal digits";
    QTest::newRow("shown only") << with([](QJsonObject& d) {
        QJsonObject s = d["synthesizer"].toObject();
        s["pll_n"] = "1234";
        d["synthesizer"] = s;
    }) << refused << "synthesizer.pll_n: the window only shows it; it cannot be set (it was \"B4A0\")";
    QTest::newRow("second half of a long pair")
        << with([](QJsonObject& d) { set_item(d, "capcodes", "slot", 2, "capcode", 3000000999.0); }) << refused
        << "capcodes[slot=2].capcode: Cap #02 is the second half of the long capcode of Cap #01; change that row";
    QTest::newRow("not an entry of the list")
        << with([](QJsonObject& d) { set_option(d, "alerts_status", "read_time_out", "9 sec"); }) << refused
        << "options.alerts_status.read_time_out: expects one of \"8 sec\", \"14 sec\", \"20 sec\", \"30 sec\"";
    // A value of the wrong kind is a fault of the document, as an unknown key is.
    QTest::newRow("text for a switch")
        << with([](QJsonObject& d) { set_option(d, "alerts_status", "keylock_enable", "yes"); }) << unreadable
        << "options.alerts_status.keylock_enable: expects true or false, not text";
    QTest::newRow("number for a list")
        << with([](QJsonObject& d) { set_option(d, "alerts_status", "read_time_out", 8); }) << unreadable
        << "options.alerts_status.read_time_out: expects text, not a number";
    QTest::newRow("capcode not whole")
        << with([](QJsonObject& d) { set_item(d, "capcodes", "slot", 1, "capcode", 1500000.7); }) << unreadable
        << "capcodes[slot=1].capcode: expects a whole number, not 1500000.7";
    QTest::newRow("frequency not whole") << with([](QJsonObject& d) { d["frequency"] = 1530050.5; }) << unreadable
                                         << "frequency: expects a whole number, not 1530050.5";
    QTest::newRow("every menu entry on")
        << with([](QJsonObject& d) { set_option(d, "alerts_status", "set_time_off", false); }) << refused
        << "options.alerts_status.set_time_off: You must disable one option";
    QTest::newRow("Auto Cap. not confirmed")
        << with([](QJsonObject& d) { set_option(d, "source_prompts", "prompt_control", "Auto Cap."); }) << refused
        << "options.source_prompts.prompt_control: not changed: the question was answered No";
}

// Only the error text and the status are compared, so these rows build no expected table.
void TestTableJson::refused_documents()
{
    QFETCH(QByteArray, text);
    QFETCH(int, status);
    QFETCH(QString, error);
    RecordingMessages m;
    const JsonImport result = import_table_json(text, m);
    QCOMPARE(result.error, error);
    QCOMPARE(int(result.status), status);
}

// Without an "image", the edits apply to the factory table. The expected table is built with the
// window's own functions, with band 0 and slot 3 as index 2.
void TestTableJson::document_without_image_starts_from_factory_table()
{
    RecordingMessages m;
    const JsonImport result =
        import_table_json(R"({"frequency": 1530050, "capcodes": [{"slot": 3, "filter": false}]})", m);
    QVERIFY2(result.status == JsonImport::Status::Ok, qPrintable(result.error));
    PagerTable expected = build_factory_table();
    QVERIFY(enter_frequency(expected, 0, QStringLiteral("1530050")).ok);
    set_capcode_flag(expected, CapcodeOption::Filter, 2, false);
    QVERIFY2(result.table == expected, qPrintable(first_difference(result.table, expected)));
}

void TestTableJson::any_value_is_stored_or_refused()
{
    // Each settable field gets a value of some kind, on a table whose
    // fields decode and on one whose fields mostly do not: the import
    // stores it, and its table comes back whole, or refuses it with a reason.
    const QList<QJsonValue> values = {true,     false,  0,     -1,        7,         2031614,     4291000001.0,
                                      1e300,    1.5,    "",    "1",       "x",       QString(40, 'A'), "Group",
                                      "long",   "short", "Disable", "Mail drop", "130-180MHz", "GgAa0", QJsonValue()};
    // The fixed seed makes the random choice of value per field reproducible. The values mix kinds
    // and edge cases: large and 1e300 numbers, a fraction, empty, long text, list entries and
    // null.
    QRandomGenerator g(4242);
    const PagerTable tables[] = {long_pair_table(), table_of(Kind::Random, g)};
    const auto& fields = table_fields();
    for (const PagerTable& t : tables) {
        const QJsonObject doc = exported(t);
        for (const TableField& f : fields) {
            // Fields without a store are shown only; the "shown only" refused row covers those.
            if (!f.store)
                continue;
            const QJsonValue v = values[g.bounded(int(values.size()))];
            QJsonObject d = doc;
            const FieldPlace& p = f.place;
            // The place decides where the value goes: a list item, a tab under "options"
            // ("options." is 8 characters, stripped by mid(8)), a nested section, or a top-level
            // key.
            if (p.in_list())
                set_item(d, p.section, p.item_key, p.item, p.key, v);
            else if (p.section.startsWith("options."))
                set_option(d, p.section.mid(8), p.key, v);
            else if (!p.section.isEmpty()) {
                QJsonObject o = d[p.section].toObject();
                o[p.key] = v;
                d[p.section] = o;
            } else {
                d[p.key] = v;
            }
            RecordingMessages m;
            // One Yes answer lets a confirmation such as "Auto Cap." store its value rather than
            // be refused.
            m.yes_answers = {true};
            const JsonImport result = imported(d, m);
            const QString what = p.path() + " = " + json_literal(v);
            // A refusal passes only when it carries a reason.
            if (result.status != JsonImport::Status::Ok) {
                QVERIFY2(result.status != JsonImport::Status::Ok && !result.error.isEmpty(), qPrintable(what));
                continue;
            }
            // A stored table must survive a second export and import unchanged.
            const JsonImport again = import_table_json(export_table_json(result.table), m);
            QVERIFY2(again.status == JsonImport::Status::Ok && again.table == result.table, qPrintable(what));
        }
    }
}

void TestTableJson::keys_from_captions_data()
{
    // Captions become lower-case keys. "&&" and apostrophes are dropped, other marks and blanks
    // become single underscores, and trailing ones are trimmed, as "Alert Volume Level(5=Max)"
    // gives "alert_volume_level_5_max".
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    QTest::newRow("plain") << "Read Time Out" << "read_time_out";
    QTest::newRow("mnemonic ampersand") << "Vibrate && Alert At Priority" << "vibrate_alert_at_priority";
    QTest::newRow("apostrophe") << "User's Capcode Music Type" << "users_capcode_music_type";
    QTest::newRow("digits first") << "24H o'clock" << "24h_oclock";
    QTest::newRow("brackets") << "Alert Volume Level(5=Max)" << "alert_volume_level_5_max";
    QTest::newRow("slash and colon") << "R/W Password:" << "r_w_password";
    QTest::newRow("trailing blank") << "World Wild Music " << "world_wild_music";
}

void TestTableJson::keys_from_captions()
{
    QFETCH(QString, caption);
    QFETCH(QString, key);
    QCOMPARE(key_from_caption(caption), key);
}

// Duplicate paths would make two fields share one key in the document, so each path may appear
// only once.
void TestTableJson::every_option_has_one_key()
{
    // Each field has a place of its own...
    QSet<QString> paths;
    for (const TableField& f : table_fields()) {
        QVERIFY2(!paths.contains(f.place.path()), qPrintable(f.place.path()));
        paths << f.place.path();
    }
    // ...and every option the window binds is one of them, under its tab.
    const QJsonObject options = exported(build_factory_table()).value("options").toObject();
    // Bound controls without a group, those in the chkSource array, and these three object names
    // are left out of the check.
    const QSet<QString> hidden_in_this_family = {"cboCtl_4", "chkCtl_90", "chkCtl_44"};
    for (const BoundControl& c : bound_controls()) {
        if (c.group.empty() || c.array == "chkSource" ||
            hidden_in_this_family.contains(QString::fromStdString(c.object_name())))
            continue;
        // The key is built with the same rule keys_from_captions tests, under the tab's key from
        // tab_name.
        const QString tab = tab_name(c.tab).key;
        const QString key = key_from_caption(QString::fromStdString(c.caption));
        QVERIFY2(options.value(tab).toObject().contains(key), qPrintable(tab + "." + key));
    }
    // The two "Manual Write" boxes sit on different tabs.
    QVERIFY(options.value("source_prompts").toObject().contains("manual_write"));
    QVERIFY(options.value("music_tone").toObject().contains("manual_write"));
}

// QTEST_APPLESS_MAIN creates no application object; none of these tests uses an event loop.
QTEST_APPLESS_MAIN(TestTableJson)
#include "tst_table_json.moc"
