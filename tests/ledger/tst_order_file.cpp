// Order files: what a line may hold, and the line number of the first one
// that is refused.
#include "ledger/order_file.h"

#include <QTest>

using namespace meridia;

class TestOrderFile : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refuses_a_bad_line_data();
    void refuses_a_bad_line();
    void next_open_skips_the_done();
};

void TestOrderFile::reads_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<qint64>>("capcodes");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("numbers only") << QByteArray("1234567\n1500000\n") << QList<qint64>{1234567, 1500000}
                                  << QStringList{"", ""} << QList<int>{1, 2};
    QTest::newRow("labels, comments, blank lines, CRLF")
        << QByteArray("# ward 3\r\n\r\n1234567,Dr. O'Brien\r\n  # not now\r\n 1234570 , night desk \r\n")
        << QList<qint64>{1234567, 1234570} << QStringList{"Dr. O'Brien", "night desk"} << QList<int>{3, 5};
    QTest::newRow("a label holding commas, quotes and UTF-8")
        << QByteArray("3000000000,\"Pflege, Station 2\"; ÄÖÜ") << QList<qint64>{3000000000LL}
        << QStringList{QString::fromUtf8("\"Pflege, Station 2\"; ÄÖÜ")} << QList<int>{1};
    QTest::newRow("byte order mark, no line end at the end")
        << QByteArray("\xEF\xBB\xBF" "0000042\n43") << QList<qint64>{42, 43} << QStringList{"", ""} << QList<int>{1, 2};
}

void TestOrderFile::reads()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<qint64>, capcodes);
    QFETCH(QStringList, labels);
    QFETCH(QList<int>, lines);
    const OrderParse parsed = parse_order("order.txt", text);
    QCOMPARE(parsed.error, QString());
    QVERIFY(parsed.order);
    QCOMPARE(parsed.order->capcodes(), capcodes);
    QStringList got_labels;
    QList<int> got_lines;
    for (const OrderLine& l : parsed.order->lines) {
        got_labels << l.label;
        got_lines << l.line;
    }
    QCOMPARE(got_labels, labels);
    QCOMPARE(got_lines, lines);
    QCOMPARE(parsed.order->find(capcodes.last())->line, lines.last());
}

void TestOrderFile::refuses_a_bad_line_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("letters") << QByteArray("1234567\n12a4567,x\n") << "order.txt:2: \"12a4567\" is not a capcode";
    QTest::newRow("a sign") << QByteArray("\n-5\n") << "order.txt:2: \"-5\" is not a capcode";
    QTest::newRow("a fraction") << QByteArray("1234567.5") << "order.txt:1: \"1234567.5\" is not a capcode";
    QTest::newRow("a label without a number") << QByteArray("# x\n,ward 3\n") << "order.txt:2: \"\" is not a capcode";
    QTest::newRow("eleven digits") << QByteArray("12345678901") << "order.txt:1: \"12345678901\" is not a capcode";
    QTest::newRow("zero") << QByteArray("1\n0000000\n") << "order.txt:2: capcode 0 is below 1";
    QTest::newRow("twice") << QByteArray("1234567\n# again:\n1234567,again\n")
                           << "order.txt:3: capcode 1234567 is already on line 1";
    QTest::newRow("nothing but comments") << QByteArray("# none\n\n") << "order.txt: the order holds no capcode";
}

void TestOrderFile::refuses_a_bad_line()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    const OrderParse parsed = parse_order("order.txt", text);
    QCOMPARE(parsed.error, error);
    QVERIFY(!parsed.order);
}

// A batch goes down the order and skips what is written already, from the
// start or from the capcode just taken.
void TestOrderFile::next_open_skips_the_done()
{
    const auto parsed = parse_order(QStringLiteral("o.txt"), "1000000\n1000008\n1000016\n1000024\n");
    QVERIFY(parsed.order);
    const Order& o = *parsed.order;
    const struct {
        QSet<qint64> done;
        qint64 after;
        std::optional<qint64> next;
    } cases[] = {
        {{}, -1, 1000000},
        {{1000000}, -1, 1000008},
        {{1000008}, 1000000, 1000016},
        {{1000000, 1000016}, -1, 1000008},
        {{1000000, 1000016}, 1000008, 1000024},
        {{}, 1000024, std::nullopt},
        {{1000000, 1000008, 1000016, 1000024}, -1, std::nullopt},
        {{}, 1234567, std::nullopt}, // not in the order: nothing comes after it
    };
    for (const auto& c : cases)
        QCOMPARE(o.next_open(c.done, c.after), c.next);
}

QTEST_GUILESS_MAIN(TestOrderFile)
#include "tst_order_file.moc"
