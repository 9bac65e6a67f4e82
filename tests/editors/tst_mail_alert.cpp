/*
 * Tests how each capcode row's mail alert choice is stored in the per-slot length bytes at
 * 0x374-0x382 and the enable bitmaps at 0x386-0x387, and which rows offer the control.
 * store_mail_alert takes the pair lengths because a long pair's even row writes both of its slots.
 * mail_alert_index maps the bytes back to a list index. The row functions combine the mail alert
 * switch with each row's message type.
 */
#include "editors/alerts.h"
#include "editors/capcode_rows.h"
#include "editors/mail_alert.h"
#include "../table/table_changes.h"

#include <QTest>

using namespace meridia;

namespace {

// Erased memory with every length byte 0x55 and no slot alerting, so each
// store shows which bytes it touched.
PagerTable fixture()
{
    PagerTable t;
    // Slots 1-15 have length bytes at 0x373+k; slot 0 has none.
    for (int k = 1; k < 16; ++k)
        t.set(0x373 + k, 0x55);
    t.set(0x386, 0x00);
    t.set(0x387, 0x00);
    return t;
}

PairLengths long_pairs(std::initializer_list<int> pairs)
{
    PairLengths p{};
    // Each listed pair is marked long, and the rest stay false from the value-initialised p.
    for (int i : pairs)
        p[i] = true;
    return p;
}

} // namespace

class TestMailAlert : public QObject {
    Q_OBJECT
private slots:
    void store_data();
    void store();
    void disable_clears_the_pair();
    void load_data();
    void load();
    void rows_shown();
};

void TestMailAlert::store_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("long_pair"); // -1: none
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("stored");

    // Slot k's enable bit is bit k-1 counted from 0x386 bit 0, and its length byte is 0x373+k.
    // Index 1 stores length 0 (Beep), 2 stores 1 and 3 stores 0x10. Rows 2 and 3 form pair 1, so a
    // long pair on row 2 writes both slots (bits 0x06), while row 3 writes only its own.
    QTest::newRow("Cap #02 16 sec") << 1 << -1 << 3 << "374:10 386:01";
    QTest::newRow("Cap #02 Beep") << 1 << -1 << 1 << "374:00 386:01";
    QTest::newRow("Cap #03 long pair, 1 sec for both") << 2 << 1 << 2 << "375:01 376:01 386:06";
    QTest::newRow("Cap #04 odd row stores its own slot") << 3 << 1 << 2 << "376:01 386:04";
    QTest::newRow("Cap #09 last bit of 0x386") << 8 << -1 << 2 << "37B:01 386:80";
    QTest::newRow("Cap #10 first bit of 0x387") << 9 << -1 << 3 << "37C:10 387:01";
    QTest::newRow("Cap #15 long pair 7") << 14 << 7 << 1 << "381:00 382:00 387:60";
    QTest::newRow("Cap #16") << 15 << -1 << 2 << "382:01 387:40";
    // Row 0, and a Disable on an already clear slot, change no byte.
    QTest::newRow("Cap #01 has no alert entry") << 0 << -1 << 3 << "";
    QTest::newRow("Disable on a clear slot") << 5 << -1 << 0 << "";
}

void TestMailAlert::store()
{
    QFETCH(int, k);
    QFETCH(int, long_pair);
    QFETCH(int, index);
    QFETCH(QString, stored);
    PagerTable t = fixture();
    const PagerTable start = t;
    store_mail_alert(t, long_pair < 0 ? PairLengths{} : long_pairs({long_pair}), k, index);
    // The expected string lists each differing byte as address:value in hex, so it names every
    // touched byte and nothing else.
    QCOMPARE(changes(start, t), stored);
}

void TestMailAlert::disable_clears_the_pair()
{
    PagerTable t = fixture();
    const PairLengths pairs = long_pairs({1});
    store_mail_alert(t, pairs, 2, 3);
    // Disabling row 2 of long pair 1 clears both enable bits at once, which the 0x00 check on
    // 0x386 covers.
    store_mail_alert(t, pairs, 2, 0);
    QCOMPARE(int(t.at(0x386)), 0x00);
    QCOMPARE(int(t.at(0x375)), 16); // the lengths stay for the next time it is switched on
    QCOMPARE(int(t.at(0x376)), 16);
}

void TestMailAlert::load_data()
{
    QTest::addColumn<int>("bitmap");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("shown"); // -1: the list stays where it was

    QTest::newRow("bit clear, any length") << 0 << 16 << 0;
    QTest::newRow("Beep") << 1 << 0 << 1;
    QTest::newRow("1 sec") << 1 << 1 << 2;
    QTest::newRow("16 sec") << 1 << 16 << 3;
    QTest::newRow("unlisted length") << 1 << 5 << -1;
}

void TestMailAlert::load()
{
    QFETCH(int, bitmap);
    QFETCH(int, length);
    QFETCH(int, shown);
    PagerTable t = fixture();
    // Slot 12's enable is bit 3 of 0x387, since slot k uses bit k-1 counted from 0x386 bit 0.
    t.set(0x387, uint8_t(bitmap << 3)); // slot 12
    t.set(0x373 + 12, uint8_t(length));
    // A length other than 0, 1 or 16 yields no index so the list is left as it was, and row 0 has
    // none at all.
    QCOMPARE(mail_alert_index(t, 12), shown < 0 ? std::nullopt : std::optional<int>(shown));
    QCOMPARE(mail_alert_index(t, 0), std::nullopt);
}

void TestMailAlert::rows_shown()
{
    PagerTable t = fixture();
    set_mail_alert(t, true);
    for (int k = 0; k < 16; ++k)
        set_message_type(t, k, MessageType::Personal);
    set_message_type(t, 0, MessageType::MailDrop);
    set_message_type(t, 2, MessageType::MailDrop); // pair 1, long: row 3 follows it
    set_message_type(t, 9, MessageType::MailDrop);
    set_message_type(t, 10, MessageType::Group);

    MailAlertRows expected{};
    // Row 3 shows only as the odd partner of long pair 1, whose row 2 is Mail drop; row 0 is Mail
    // drop but has no alert slot, and Group row 10 is not shown.
    expected[2] = expected[3] = expected[9] = true;
    QCOMPARE(mail_alert_switch_rows(t, long_pairs({1})), expected);

    // A load goes by each row's own type.
    expected[3] = false;
    QCOMPARE(mail_alert_loaded_rows(t), expected);

    // With the mail alert switch off, neither function offers any row, whatever the types.
    set_mail_alert(t, false);
    QCOMPARE(mail_alert_switch_rows(t, long_pairs({1})), MailAlertRows{});
    QCOMPARE(mail_alert_loaded_rows(t), MailAlertRows{});
}

QTEST_APPLESS_MAIN(TestMailAlert)
#include "tst_mail_alert.moc"
