/*
 * Checks the two password editors: the four-digit pass, held one digit per byte from 0x36F
 * (thousands) down to 0x36C (units), and the six-character read/write password from 0x3B7 onward.
 * Each test builds the factory table and types text through pass_key_up or store_pass1. It then
 * compares the bytes, the returned bool and the recorded messages, and reads the value back
 * through read_pass or read_pass1.
 */
#include "editors/passwords.h"
#include "table/factory.h"

#include <QTest>

using namespace meridia;

namespace {

// 0x36F (thousands) down to 0x36C (units).
QString digit_bytes(const PagerTable& t)
{
    return QStringLiteral("%1 %2 %3 %4").arg(t.at(0x36F)).arg(t.at(0x36E)).arg(t.at(0x36D)).arg(t.at(0x36C));
}

void set_digits(PagerTable& t, int a, int b, int c, int d)
{
    // Thousands go in first, so set_digits(t, 5, 6, 7, 8) reads back as "5 6 7 8" from
    // digit_bytes.
    t.set(0x36F, uint8_t(a));
    t.set(0x36E, uint8_t(b));
    t.set(0x36D, uint8_t(c));
    t.set(0x36C, uint8_t(d));
}

} // namespace

class TestPasswords : public QObject {
    Q_OBJECT
private slots:
    void four_digit_typing_data();
    void four_digit_typing();
    void four_digit_display_data();
    void four_digit_display();
    void rw_password_data();
    void rw_password();
};

void TestPasswords::four_digit_typing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // "" when the table keeps 5 6 7 8
    QTest::addColumn<QString>("message");

    // Shorter entries are right-aligned with zeros in front, so "12" stores 0 0 1 2.
    QTest::newRow("one digit") << "1" << "0 0 0 1" << "";
    QTest::newRow("two digits, right-aligned") << "12" << "0 0 1 2" << "";
    QTest::newRow("three digits") << "123" << "0 1 2 3" << "";
    QTest::newRow("four digits") << "9870" << "9 8 7 0" << "";
    // An empty box is accepted without a message, yet it writes no byte.
    QTest::newRow("empty box stores nothing") << "" << "" << "";
    QTest::newRow("decimal point") << "1.5" << "" << "Please insert a decimal numeric!";
    QTest::newRow("sign") << "-1" << "" << "Please insert a decimal numeric!";
    QTest::newRow("letter") << "12a" << "" << "Please insert a decimal numeric!";
    // Anything but the digits 0 to 9 is refused, a leading blank included.
    QTest::newRow("blank") << " 1" << "" << "Please insert a decimal numeric!";
    QTest::newRow("five digits") << "12345" << "" << "Please insert a number between 0000 to 9999";
}

void TestPasswords::four_digit_typing()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    PagerTable t = build_factory_table();
    // Presetting 5 6 7 8 lets a refused or empty entry be told apart from one that wrote zeros.
    set_digits(t, 5, 6, 7, 8);
    const PagerTable before = t;
    RecordingMessages messages;
    QCOMPARE(pass_key_up(t, text, messages), message.isEmpty());
    if (stored.isEmpty())
        QVERIFY(t == before);
    else
        QCOMPARE(digit_bytes(t), stored);
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(messages.log.first().icon, Messages::Icon::Warning);
}

void TestPasswords::four_digit_display_data()
{
    QTest::addColumn<int>("thousands");
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("shown");

    QTest::newRow("leading zero") << 0 << 3 << "0003";
    // Each byte prints as its full decimal value with no fixed width, so 12, 0, 0, 0 gives "12000"
    // and 255, 0, 0, 255 gives "25500255".
    QTest::newRow("digit byte above 9 shows in full") << 12 << 0 << "12000";
    QTest::newRow("erased memory") << 255 << 255 << "25500255";
}

void TestPasswords::four_digit_display()
{
    QFETCH(int, thousands);
    QFETCH(int, units);
    QFETCH(QString, shown);
    PagerTable t;
    set_digits(t, thousands, 0, 0, units);
    QCOMPARE(read_pass(t), shown);
}

void TestPasswords::rw_password_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored"); // empty: refused, "418503" kept

    QTest::newRow("six characters") << "abc123" << QByteArray("abc123");
    QTest::newRow("four characters and two blanks") << "abcd  " << QByteArray("abcd  ");
    // Typing the factory value "418503" stores it like any other six characters.
    QTest::newRow("no password") << "418503" << QByteArray("418503");
    QTest::newRow("outside the code page") << QString::fromUtf8("ab\u20AC123") << QByteArray("ab?123");
    // Exactly six characters are needed, blanks included; a refusal keeps the factory "418503" and
    // shows a message with no icon.
    QTest::newRow("five characters") << "abcde" << QByteArray();
    QTest::newRow("left without typing") << "" << QByteArray();
}

void TestPasswords::rw_password()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    PagerTable t = build_factory_table();
    RecordingMessages messages;
    QCOMPARE(store_pass1(t, text, messages), !stored.isEmpty());
    // A refused entry has to leave the factory bytes, so they become the expected value.
    const QByteArray expected = stored.isEmpty() ? QByteArray("418503") : stored;
    for (int i = 0; i < 6; ++i)
        QCOMPARE(char(t.at(0x3B7 + i)), expected[i]);
    QCOMPARE(read_pass1(t), QString::fromLatin1(expected));
    QCOMPARE(messages.texts(), stored.isEmpty() ? QStringList{"Please input 6 Charcter!"} : QStringList());
    if (stored.isEmpty())
        QCOMPARE(messages.log.first().icon, Messages::Icon::None);
}

QTEST_APPLESS_MAIN(TestPasswords)
#include "tst_passwords.moc"
