/*
 * Checks the byte coding of the pager's alert lists and battery levels. Most tests fill a table
 * from a listing, store or load one list entry through the local store and load helpers, and
 * compare the changed bytes, given by changes, against an expected listing in the same format
 * bytes_of reads. Other tests cover loads of bytes no entry matches, the out-of-range period kept
 * across a disable, and the warning when battery levels fall out of order.
 */
#include "editors/alerts.h"
#include "table/factory.h"
#include "../table/table_changes.h"

#include <QTest>

using namespace meridia;

namespace {

// "3C4:17 3C5:14": addresses and byte values, in hexadecimal.
QMap<int, int> bytes_of(const QString& listing)
{
    QMap<int, int> out;
    // Empty parts are skipped, so an empty listing gives an empty map and the table keeps its
    // starting bytes; "3C4:17" inserts key 964 with value 23.
    for (const QString& pair : listing.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList p = pair.split(QLatin1Char(':'));
        out.insert(p[0].toInt(nullptr, 16), p[1].toInt(nullptr, 16));
    }
    return out;
}

// Enumerators are passed through the data columns as int, so one test body serves all five lists.
enum List { Reminder, PersonAlert, OutOfRange, Lockout, Lamp };

void store(PagerTable& t, int list, int index)
{
    switch (list) {
    case Reminder: store_reminder(t, index); break;
    case PersonAlert: store_person_alert(t, index); break;
    case OutOfRange: store_out_of_range(t, index); break;
    case Lockout: store_sequential_lockout(t, index); break;
    case Lamp: store_lamp(t, index); break;
    }
}

// out_of_range_index returns a plain index, so for that list the result always has a value; the
// other four may be empty.
std::optional<int> load(const PagerTable& t, int list)
{
    switch (list) {
    case Reminder: return reminder_index(t);
    case PersonAlert: return person_alert_index(t);
    case OutOfRange: return out_of_range_index(t);
    case Lockout: return sequential_lockout_index(t);
    case Lamp: return lamp_index(t);
    }
    // Reached only for an int outside the enumeration.
    return std::nullopt;
}

} // namespace

class TestAlerts : public QObject {
    Q_OBJECT
private slots:
    void coded_lists_data();
    void coded_lists();
    void loads_that_match_no_item_data();
    void loads_that_match_no_item();
    void out_of_range_disable_keeps_period();
    void battery_order_data();
    void battery_order();
    void factory_battery_levels_load();
};

// Each entry stores exactly its bytes (nothing else moves) and loads back
// as the same entry.
void TestAlerts::coded_lists_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("stored");

    // Reminder values are sixteen bits, low byte at 3C4: 10 minutes is 3 * 256 + 0x59 = 857 and 60
    // minutes is 0x1417 = 5143.
    QTest::newRow("reminder Disable") << int(Reminder) << 0 << "" << "3C4:00 3C5:00";
    QTest::newRow("reminder 30 seconds") << int(Reminder) << 1 << "" << "3C4:2B 3C5:00";
    QTest::newRow("reminder 1 minute") << int(Reminder) << 2 << "" << "3C4:56 3C5:00";
    QTest::newRow("reminder 2 minutes") << int(Reminder) << 3 << "" << "3C4:AC 3C5:00";
    QTest::newRow("reminder 10 minutes, low byte first") << int(Reminder) << 4 << "" << "3C4:59 3C5:03";
    QTest::newRow("reminder 60 minutes") << int(Reminder) << 5 << "" << "3C4:17 3C5:14";

    QTest::newRow("personal continuous") << int(PersonAlert) << 0 << "" << "383:00";
    QTest::newRow("personal 2 seconds") << int(PersonAlert) << 1 << "" << "383:02";
    QTest::newRow("personal 8 seconds") << int(PersonAlert) << 2 << "" << "383:08";
    QTest::newRow("personal 16 seconds") << int(PersonAlert) << 3 << "" << "383:10";
    QTest::newRow("personal 32 seconds") << int(PersonAlert) << 4 << "" << "383:20";

    // A before listing sets bytes first, so the expected change shows what a store keeps:
    // disabling out-of-range rewrites 596 but leaves period AC in 5D5.
    QTest::newRow("out-of-range Disable") << int(OutOfRange) << 0 << "596:00 5D5:AC" << "596:10";
    QTest::newRow("out-of-range 1 Min") << int(OutOfRange) << 1 << "" << "596:EF 5D5:56";
    QTest::newRow("out-of-range 2 Min") << int(OutOfRange) << 2 << "" << "596:EF 5D5:AC";
    QTest::newRow("out-of-range 3 Min") << int(OutOfRange) << 3 << "596:10 5D5:00" << "596:00 5D5:FF";

    QTest::newRow("lockout disable") << int(Lockout) << 0 << "" << "3C:F7";
    QTest::newRow("lockout 30 seconds") << int(Lockout) << 1 << "" << "3C:FC";
    QTest::newRow("lockout 60 seconds") << int(Lockout) << 2 << "" << "3C:FD";
    // Starting from 3C:40, 120 seconds gives 4A, so the store keeps bits it does not own.
    QTest::newRow("lockout 120 seconds") << int(Lockout) << 3 << "3C:40" << "3C:4A";
    QTest::newRow("lockout 175 seconds") << int(Lockout) << 4 << "3C:40" << "3C:4B";

    QTest::newRow("lamp 10 sec") << int(Lamp) << 0 << "" << "5C0:0E";
    QTest::newRow("lamp 30 sec") << int(Lamp) << 1 << "" << "5C0:2B";
    QTest::newRow("lamp 60 sec") << int(Lamp) << 2 << "" << "5C0:56";
    QTest::newRow("lamp 120 sec") << int(Lamp) << 3 << "" << "5C0:AB";
}

void TestAlerts::coded_lists()
{
    QFETCH(int, list);
    QFETCH(int, index);
    QFETCH(QString, before);
    QFETCH(QString, stored);
    PagerTable t; // erased memory
    for (auto [a, v] : bytes_of(before).asKeyValueRange())
        t.set(a, uint8_t(v));
    const PagerTable start = t;
    store(t, list, index);
    // The whole difference must match, so a store that moved any other byte fails.
    QCOMPARE(changes(start, t), stored);
    // Each entry must read back as the index that was stored.
    QCOMPARE(load(t, list), std::optional<int>(index));
}

void TestAlerts::loads_that_match_no_item_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("shown"); // -1: the list stays where it was

    QTest::newRow("reminder 44 ticks") << int(Reminder) << "3C4:2C 3C5:00" << -1;
    QTest::newRow("reminder 43 in the high byte") << int(Reminder) << "3C4:00 3C5:2B" << -1;
    QTest::newRow("personal 3 seconds") << int(PersonAlert) << "383:03" << -1;
    QTest::newRow("lamp 15") << int(Lamp) << "5C0:0F" << -1;
    QTest::newRow("out-of-range on, unlisted period") << int(OutOfRange) << "596:00 5D5:80" << 3;
    QTest::newRow("out-of-range off, any period") << int(OutOfRange) << "596:10 5D5:56" << 0;
}

void TestAlerts::loads_that_match_no_item()
{
    QFETCH(int, list);
    QFETCH(QString, bytes);
    QFETCH(int, shown);
    PagerTable t;
    for (auto [a, v] : bytes_of(bytes).asKeyValueRange())
        t.set(a, uint8_t(v));
    const PagerTable start = t;
    // A shown of -1 means the load finds no entry.
    QCOMPARE(load(t, list), shown < 0 ? std::nullopt : std::optional<int>(shown));
    // Loading must leave every byte as it was.
    QVERIFY(t == start);
}

void TestAlerts::out_of_range_disable_keeps_period()
{
    PagerTable t = build_factory_table();
    store_out_of_range(t, 2);
    store_out_of_range(t, 0);
    // After 2 Min then Disable, the bit read at 596 is set while 5D5 still holds 172, the 2 Min
    // period, and the load gives Disable.
    QCOMPARE(tbl_read_bits(t, 0x596, 4, 1), uint8_t(1));
    QCOMPARE(int(t.at(0x5D5)), 172);
    QCOMPARE(out_of_range_index(t), 0);
}

void TestAlerts::battery_order_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("warned");

    // Factory levels: low 122, medium 132, high 142.
    QTest::newRow("high 1.14V below medium 1.29V") << 2 << 117 << true;
    QTest::newRow("high equal to medium") << 2 << 132 << true;
    QTest::newRow("low above medium") << 0 << 138 << true;
    QTest::newRow("medium between its neighbours") << 1 << 138 << false;
    QTest::newRow("high raised") << 2 << 162 << false;
}

void TestAlerts::battery_order()
{
    QFETCH(int, level);
    QFETCH(int, value);
    QFETCH(bool, warned);
    PagerTable t = build_factory_table();
    RecordingMessages messages;
    // store_battery_level returns false exactly when it warns.
    QCOMPARE(store_battery_level(t, level, uint8_t(value), messages), !warned);
    // Level i lives at 0x3B2 + i, so medium is 0x3B3.
    QCOMPARE(int(t.at(0x3B2 + level)), value); // stored even when out of order
    if (warned) {
        // The text, misspelling included, is compared exactly and must be the only message.
        QCOMPARE(messages.texts(), QStringList{"Waring ! You must let ( Level-High > Level-Med > Level-Low )."});
        QCOMPARE(messages.log.first().icon, Messages::Icon::Critical);
    } else {
        QVERIFY(messages.log.isEmpty());
    }
}

void TestAlerts::factory_battery_levels_load()
{
    PagerTable t = build_factory_table();
    const char* shown[] = {"1.19V", "1.29V", "1.39V"};
    // The three factory bytes must each match an entry in battery_levels.
    for (int i = 0; i < 3; ++i) {
        const auto index = battery_level_index(t, i);
        QVERIFY(index);
        QCOMPARE(battery_levels[*index].text, std::string_view(shown[i]));
    }
    t.set(0x3B3, 123); // between two entries of this family's list
    // A byte that matches no entry loads as no index.
    QCOMPARE(battery_level_index(t, 1), std::nullopt);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestAlerts)
#include "tst_alerts.moc"
