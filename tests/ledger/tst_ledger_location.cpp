// What a ledger argument names: a file, or a PostgreSQL database by URI.
#include "ledger/ledger_location.h"

#include <QTest>

using namespace meridia;
using Kind = LedgerLocation::Kind;

class TestLedgerLocation : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void refuses_data();
    void refuses();
};

void TestLedgerLocation::names_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("display");

    QTest::newRow("everything") << "postgresql://shop:pa55@db.example:5433/ledger" << "db.example" << 5433 << "shop"
                                << "pa55" << "ledger" << "connect_timeout=10"
                                << "postgresql://shop:***@db.example:5433/ledger";
    QTest::newRow("local socket") << "postgresql:///ledger?host=/run/postgresql" << "/run/postgresql" << -1 << ""
                                  << "" << "ledger" << "connect_timeout=10" << "postgresql:///ledger?host=/run/postgresql";
    QTest::newRow("user at a socket, escaped password")
        << "postgres://bench%401:p%40ss%2Fw@/shop%20ledger?host=%2Ftmp%2Fpg&sslmode=disable"
        << "/tmp/pg" << -1 << "bench@1" << "p@ss/w" << "shop ledger" << "sslmode=disable;connect_timeout=10"
        << "postgres://bench%401:***@/shop%20ledger?host=%2Ftmp%2Fpg&sslmode=disable";
    QTest::newRow("IPv6 and the password as a parameter")
        << "postgresql://[::1]:6000/l?password=x&user=u&connect_timeout=3" << "::1" << 6000 << "u" << "x" << "l"
        << "connect_timeout=3" << "postgresql://[::1]:6000/l?password=***&user=u&connect_timeout=3";
}

void TestLedgerLocation::names()
{
    QFETCH(QString, text);
    const LocationParse p = parse_ledger_location(text);
    QCOMPARE(p.error, QString());
    QVERIFY(p.location);
    const LedgerLocation& l = *p.location;
    QCOMPARE(l.kind, Kind::Postgres);
    QTEST(l.host, "host");
    QTEST(l.port, "port");
    QTEST(l.user, "user");
    QTEST(l.password, "password");
    QTEST(l.database, "database");
    QTEST(l.options, "options");
    QTEST(l.display, "display");
}

void TestLedgerLocation::refuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("nothing") << "" << "no ledger given: a file or a postgresql:// URI";
    QTest::newRow("another database") << "mysql://u:secret@h/l" << "mysql://u:***@h/l: a ledger is a file or a postgresql:// URI, not mysql://";
    QTest::newRow("no database") << "postgresql://u:secret@h:5432" << "postgresql://u:***@h:5432 names no database (postgresql://[host]/dbname)";
    QTest::newRow("empty database") << "postgresql://h/" << "postgresql://h/ names no database (postgresql://[host]/dbname)";
    QTest::newRow("bad port") << "postgresql://h:54x/l" << "postgresql://h:54x/l: \"54x\" is not a port number";
    QTest::newRow("unknown parameter") << "postgresql://h/l?password=secret&target=x"
                                       << "postgresql://h/l?password=***&target=x: unknown parameter \"target\"";
}

void TestLedgerLocation::refuses()
{
    QFETCH(QString, text);
    const LocationParse p = parse_ledger_location(text);
    QVERIFY(!p.location);
    QTEST(p.error, "error");
}

QTEST_GUILESS_MAIN(TestLedgerLocation)
#include "tst_ledger_location.moc"
