// The ledger on its database: created on first use, found again, brought
// forward from an older schema, and refused (untouched) when it is not a
// ledger of this program; records stored and listed exactly as written.
// Built twice: on SQLite files, and as tst_ledger_postgres on a real server.
#include "ledger_place.h"

#include "ledger/ledger.h"
#include "ledger/ledger_schema.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>

using namespace meridia;
using namespace meridia::testing;

namespace {

// A fixed UTC instant with milliseconds: the ledger tests compare times read back with QCOMPARE,
// so the stored time must keep both the zone and the milliseconds.
const QDateTime t0 = QDateTime(QDate(2024, 5, 2), QTime(14, 3, 11, 123), Qt::UTC);

// A successful write record at t0 plus `seconds`, so tests can record out of time order. `first`
// is kept apart from `capcodes` and need not be in it; the listing test gives 500 with {600}.
TransferRecord sample(qint64 first, QList<qint64> capcodes, int seconds = 0)
{
    TransferRecord r;
    r.time = t0.addSecs(seconds);
    r.bench = QStringLiteral("bench-1");
    r.operation = LedgerOperation::Write;
    r.result = QStringLiteral("Verify Success!");
    r.ok = true;
    r.first_capcode = first;
    r.capcodes = std::move(capcodes);
    r.frequency = 1530050;
    r.model = QStringLiteral("KIMBE V06.00");
    r.sha256 = QString(64, QLatin1Char('a'));
    return r;
}

// Reduces a listing to its first capcodes in order, with -1 for a record that has none (the
// firmware record), so order and filtering are checked in one comparison.
QList<qint64> firsts(const QList<TransferRecord>& records)
{
    QList<qint64> out;
    for (const auto& r : records)
        out << r.first_capcode.value_or(-1);
    return out;
}

// Lists the tables in the current schema (PostgreSQL) or in sqlite_master (SQLite), sorted by name
// so that two snapshots of an unchanged database match.
QStringList table_names(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.exec(on_postgres ? "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                         "ORDER BY 1"
                       : "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY 1");
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Every table with every row, as text: what "left as it was" compares.
QString snapshot(const QString& location)
{
    // A separate connection, not the Ledger's own, so the snapshot shows what is really in the
    // database.
    QSqlDatabase db = LedgerPlace::raw(location);
    QString out;
    for (const QString& table : table_names(db)) {
        out += table + QLatin1Char('\n');
        QSqlQuery q(db);
        // Rows ordered by the first column so the text does not depend on the order the server
        // returns them in.
        q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
        while (q.next()) {
            // Each value is followed by '|', so a row (name, value) reads "name|value|";
            // migrates_an_older_ledger looks for "schema_version|2|" in this form.
            for (int i = 0; i < q.record().count(); ++i)
                out += q.value(i).toString() + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    // The handle is closed and released before removeDatabase, which expects no QSqlDatabase copy
    // of the connection to be left in use.
    const QString name = db.connectionName();
    db.close();
    db = {};
    QSqlDatabase::removeDatabase(name);
    return out;
}

// Runs each statement on a raw connection, behind the Ledger's back, to build a database that
// Ledger itself would not make; a failing statement fails with its text and the driver's error.
void run_sql(const QString& location, const QStringList& statements)
{
    QSqlDatabase db = LedgerPlace::raw(location);
    for (const QString& s : statements) {
        QSqlQuery q(db);
        QVERIFY2(q.exec(s), qPrintable(s + ": " + q.lastError().text()));
    }
    const QString name = db.connectionName();
    db.close();
    db = {};
    QSqlDatabase::removeDatabase(name);
}

// An unreadable or absent file gives an empty array, so it still compares.
QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Every test gets a location of its own from place_, so one test's tables never show up in
// another's.
class TestLedger : public QObject {
    Q_OBJECT

private slots:
    // In a PostgreSQL build with no server, the run stops here with the reason instead of failing
    // test by test.
    void initTestCase() { QVERIFY2(LedgerPlace::missing_server().isEmpty(), qPrintable(LedgerPlace::missing_server())); }
    void creates_then_finds_it_again();
    void values_are_stored_as_written_data();
    void values_are_stored_as_written();
    void listing_oldest_first_and_by_capcode();
    void refuses_what_is_not_its_ledger_data();
    void refuses_what_is_not_its_ledger();
    void migrates_an_older_ledger();
    void open_failures_name_the_ledger_data();
    void open_failures_name_the_ledger();
    void locked_file_is_refused();

private:
    // SQLite ledgers live in this object's temporary folder and go when it does.
    LedgerPlace place_;
};

// With create off, a fresh location is refused: the message ends differently for an empty database
// and for a missing file. With the defaults it is created at the current schema version.
void TestLedger::creates_then_finds_it_again()
{
    const QString where = place_.fresh("created");
    LedgerOptions existing;
    existing.create = false;
    Ledger lister(existing);
    const QString none = lister.open(where);
    QVERIFY2(none.endsWith(on_postgres ? ": it holds no ledger yet" : ": there is no such file"), qPrintable(none));
    Ledger a;
    QCOMPARE(a.open(where), QString());
    QCOMPARE(a.schema_version(), ledger_schema_version);
    // A second program on the same ledger at the same time.
    Ledger b;
    // b opens the ledger a created while a is still open; a record written through a must then be
    // listed through b.
    QCOMPARE(b.open(where), QString());
    TransferRecord r = sample(1234567, {1234567, 1500000});
    // 4096 bytes of image; listings are not compared on it, so it is read straight from the
    // transfers table.
    r.image = QByteArray(4096, '\x5A');
    QCOMPARE(a.record(r), QString());
    QString error;
    const auto listed = b.records(std::nullopt, &error);
    QCOMPARE(error, QString());
    QCOMPARE(listed.size(), 1);
    const TransferRecord& got = listed[0];
    QCOMPARE(got.time, r.time);
    QCOMPARE(got.operation, LedgerOperation::Write);
    QCOMPARE(got.ok, true);
    QCOMPARE(got.first_capcode, r.first_capcode);
    QCOMPARE(got.capcodes, r.capcodes);
    QCOMPARE(got.frequency, r.frequency);
    QCOMPARE(got.model, r.model);
    QCOMPARE(got.sha256, r.sha256);
    QSqlQuery q(b.database());
    QVERIFY(q.exec("SELECT image FROM transfers"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toByteArray(), r.image);
}

// Text that would break a statement built by pasting: quotes, an injected statement, placeholder
// and wildcard signs, non-ASCII and a line break.
void TestLedger::values_are_stored_as_written_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << QString("O'Brien's \"bench\" 2");
    QTest::newRow("a statement") << QString("x'); DROP TABLE transfers; --");
    QTest::newRow("semicolons, percent, backslash") << QString("a;b;%;_;\\;$1;?;:name");
    QTest::newRow("non-ASCII") << QString::fromUtf8("Prüfplatz 3 · 東京 ✓");
    QTest::newRow("comma and line break") << QString("first,\nsecond");
}

void TestLedger::values_are_stored_as_written()
{
    QFETCH(QString, text);
    // One ledger per row; for PostgreSQL, fresh() lowercases the tag and turns each character
    // other than a-z or 0-9 into '_' to form a database name.
    const QString where = place_.fresh(QStringLiteral("values_%1").arg(QTest::currentDataTag()));
    Ledger ledger;
    QCOMPARE(ledger.open(where), QString());
    TransferRecord r = sample(1234567, {1234567});
    r.bench = text;
    r.label = text;
    r.result = text;
    QCOMPARE(ledger.record(r), QString());
    // The holder carries the text too. Capcode 2000000 is reserved for it, so a second reservation
    // by bench-2 gets the existing one back, and its bench must be the text unchanged.
    const Holder holder{text, text};
    QCOMPARE(ledger.reserve(2000000, holder).status, Reservation::Status::Reserved);
    const Reservation other = ledger.reserve(2000000, Holder::make("bench-2"));
    QCOMPARE(other.bench, text);

    QString error;
    const auto listed = ledger.records(1234567, &error);
    QCOMPARE(error, QString());
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed[0].bench, text);
    QCOMPARE(listed[0].label, text);
    QCOMPARE(listed[0].result, text);
}

void TestLedger::listing_oldest_first_and_by_capcode()
{
    Ledger ledger;
    QCOMPARE(ledger.open(place_.fresh("listing")), QString());
    // Recorded out of time order, as benches with a late link would.
    QCOMPARE(ledger.record(sample(100, {100, 200}, 2)), QString());
    QCOMPARE(ledger.record(sample(300, {300}, 0)), QString());
    QCOMPARE(ledger.record(sample(400, {400, 100}, 1)), QString());
    QCOMPARE(ledger.record(sample(500, {600}, 3)), QString()); // the first capcode's "En" is off
    TransferRecord firmware;
    firmware.time = t0.addSecs(4);
    firmware.operation = LedgerOperation::Firmware;
    firmware.result = "The version is 6.0";
    firmware.ok = true;
    QCOMPARE(ledger.record(firmware), QString());

    QString error;
    QCOMPARE(firsts(ledger.records(std::nullopt, &error)), (QList<qint64>{300, 400, 100, 500, -1}));
    // Capcode 100 is in two records' lists (at +2 s and +1 s); they come oldest first, giving 400
    // then 100.
    QCOMPARE(firsts(ledger.records(100, &error)), (QList<qint64>{400, 100}));
    QCOMPARE(firsts(ledger.records(200, &error)), (QList<qint64>{100}));
    // 500 is only a first capcode and 600 is only in the list; both find the same record, so the
    // filter matches either.
    QCOMPARE(firsts(ledger.records(500, &error)), (QList<qint64>{500}));
    QCOMPARE(firsts(ledger.records(600, &error)), (QList<qint64>{500}));
    QCOMPARE(firsts(ledger.records(999, &error)), QList<qint64>{});
    QCOMPARE(error, QString());
    // The firmware record had no frequency and no capcodes: it comes back with an empty optional
    // and an empty list.
    const TransferRecord f = ledger.records(std::nullopt, &error).last();
    QCOMPARE(f.operation, LedgerOperation::Firmware);
    QCOMPARE(f.frequency, std::optional<qint64>());
    QCOMPARE(f.capcodes, QList<qint64>{});
}

void TestLedger::refuses_what_is_not_its_ledger_data()
{
    QTest::addColumn<QByteArray>("file");         // SQLite: the file's bytes, when not made by statements
    QTest::addColumn<QStringList>("statements");  // what the database holds
    QTest::addColumn<QString>("says");

    // Only SQLite has a file whose bytes can be written directly.
    if (!on_postgres)
        QTest::newRow("a text file") << QByteArray("capcode,label\n1234567,ward 3\n").repeated(200) << QStringList()
                                     << "is not a ledger of Meridia Pro (file is not a database); it was left as it is";
    QTest::newRow("another program's tables")
        << QByteArray() << QStringList{"CREATE TABLE customers (id INTEGER, name TEXT)",
                                       "INSERT INTO customers VALUES (1, 'Ward 3')"}
        << "is not a ledger of Meridia Pro (it holds other tables); it was left as it is";
    // The right table name with contents that do not name this program is still refused.
    QTest::newRow("a meridia_ledger table of another program")
        << QByteArray() << QStringList{"CREATE TABLE meridia_ledger (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
                                       "INSERT INTO meridia_ledger VALUES ('application', 'Paging Office')"}
        << "is not a ledger of Meridia Pro (its table meridia_ledger does not say so)";
    // This row needs a real ledger first; its UPDATE raises the stored version past the one this
    // program knows.
    QTest::newRow("a newer schema") << QByteArray()
                                    << QStringList{"UPDATE meridia_ledger SET value = '3' WHERE name = 'schema_version'"}
                                    << "has schema version 3, newer than this program knows (2): open it with a newer "
                                       "Meridia Pro";
}

void TestLedger::refuses_what_is_not_its_ledger()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, statements);
    QFETCH(QString, says);
    const QString where = place_.fresh(QStringLiteral("refuse_%1").arg(QTest::currentDataTag()));
    if (!file.isEmpty()) {
        QFile f(where);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    } else {
        // A real ledger with one record is made first, so the UPDATE has a row to change and the
        // snapshot has data to compare.
        if (statements.first().startsWith("UPDATE")) {
            Ledger made;
            QCOMPARE(made.open(where), QString());
            QCOMPARE(made.record(sample(1234567, {1234567})), QString());
        }
        run_sql(where, statements);
    }
    // Everything is captured before the refused open: the table contents when statements made it,
    // and the file's bytes on SQLite.
    const QString before = file.isEmpty() ? snapshot(where) : QString();
    const QByteArray bytes = on_postgres ? QByteArray() : file_bytes(where);

    Ledger ledger;
    const QString message = ledger.open(where);
    QVERIFY2(message.contains(says), qPrintable(message));
    // The message has to name the ledger, and that name must not be empty.
    QVERIFY2(message.contains(ledger.name()) && !ledger.name().isEmpty(), qPrintable(message));
    QVERIFY(!ledger.is_open());
    // The refused open must leave the file byte for byte as it was, and leave every table and row
    // in place.
    if (!on_postgres)
        QCOMPARE(file_bytes(where), bytes);
    if (file.isEmpty())
        QCOMPARE(snapshot(where), before);
}

void TestLedger::migrates_an_older_ledger()
{
    const QString where = place_.fresh("migrate");
    {
        // schema_version 1 makes a ledger as the first schema had it; the scope closes it before
        // run_sql adds a row without the label column.
        LedgerOptions first;
        first.schema_version = 1;
        Ledger old(first);
        QCOMPARE(old.open(where), QString());
        QCOMPARE(old.schema_version(), 1);
    }
    // A record as the first version wrote it: no label column yet.
    run_sql(where, {"INSERT INTO transfers (time_utc, bench, operation, result, ok, first_capcode, capcodes, "
                    "frequency, model, sha256) VALUES ('2024-05-02T14:03:11.123Z', 'old', 'write', 'Verify Success!', "
                    "1, 1234567, '1234567', 1530050, 'KIMBE V06.00', 'ab')"});
    Ledger ledger;
    // Opening with the defaults brings it to ledger_schema_version; the old row is kept, with an
    // empty label.
    QCOMPARE(ledger.open(where), QString());
    QCOMPARE(ledger.schema_version(), ledger_schema_version);
    TransferRecord r = sample(1500000, {1500000}, 60);
    r.label = "ward 3";
    QCOMPARE(ledger.record(r), QString());
    QString error;
    const auto listed = ledger.records(std::nullopt, &error);
    QCOMPARE(error, QString());
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed[0].bench, QString("old"));
    QCOMPARE(listed[0].label, QString());
    QCOMPARE(listed[1].label, QString("ward 3"));
    QVERIFY(snapshot(where).contains("schema_version|2|"));
}

void TestLedger::open_failures_name_the_ledger_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("says");
    // Every URI below that carries a password uses this one, so the test can check that no message
    // ever shows it.
    const QString secret = "s3cret-pw";
    QTest::newRow("unknown scheme") << "mysql://bench@host/shop" << "a ledger is a file or a postgresql:// URI, not mysql://";
    QTest::newRow("URI without a database") << "postgresql://bench:" + secret + "@localhost" << "names no database";
    QTest::newRow("port out of range") << "postgresql://host:99999/shop" << "\"99999\" is not a port number";
    if (!on_postgres) {
        // A folder that was never made under the test's temporary folder.
        QTest::newRow("folder that does not exist") << place_.path("no/such/folder/l.sqlite") << "Cannot open the ledger";
        QTest::newRow("a folder") << QDir::tempPath() << "it is a folder";
        return;
    }
    const QString uri = qEnvironmentVariable("MERIDIA_TEST_PG_URI");
    QString wrong = uri;
    // Swaps the password of the server's URI, keeping the user postgres and everything else.
    wrong.replace(QRegularExpression("postgres:[^@]*@"), "postgres:" + secret + "@");
    QTest::newRow("wrong password") << wrong << "password authentication failed";
    // host= names the test's temporary folder as where to find the server, and no server runs
    // there.
    QTest::newRow("server down") << "postgresql://postgres:" + secret + "@/meridia_test?host=" + place_.path("")
                                 << "Cannot open the ledger";
    QString missing = uri;
    missing.replace("/meridia_test?", "/no_such_ledger?");
    QTest::newRow("no such database") << missing << "does not exist";
}

void TestLedger::open_failures_name_the_ledger()
{
    QFETCH(QString, location);
    QFETCH(QString, says);
    Ledger ledger;
    const QString message = ledger.open(location);
    QVERIFY2(message.contains(says), qPrintable(message));
    QVERIFY(!ledger.is_open());
    // Named, with the password hidden.
    QVERIFY2(!message.contains("s3cret-pw"), qPrintable(message));
    // A URI with no password must appear whole in the message; one with a password is not required
    // to, since it is shown with the password hidden.
    if (location.startsWith("postgresql://") && !location.contains(QRegularExpression(":[^/@]*@")))
        QVERIFY2(message.contains(location), qPrintable(message));
    if (!location.contains("://"))
        QVERIFY2(message.contains(location), qPrintable(message));
}

void TestLedger::locked_file_is_refused()
{
    if (on_postgres)
        QSKIP("a server has no file to lock; its faults are in open_failures_name_the_ledger");
    const QString where = place_.fresh("locked");
    {
        Ledger made;
        QCOMPARE(made.open(where), QString());
    }
    // BEGIN EXCLUSIVE on another connection holds SQLite's exclusive lock on the file.
    QSqlDatabase other = LedgerPlace::raw(where);
    QSqlQuery q(other);
    QVERIFY(q.exec("BEGIN EXCLUSIVE"));
    LedgerOptions quick;
    // The 200 ms busy timeout keeps the wait on the lock short before open gives up.
    quick.busy_timeout_ms = 200;
    Ledger ledger(quick);
    const QString message = ledger.open(where);
    QVERIFY2(message.startsWith("Cannot open the ledger " + where + ": ") && message.contains("locked"), qPrintable(message));
    // Once the lock is released, the same Ledger object that failed opens the file.
    q.exec("ROLLBACK");
    QCOMPARE(ledger.open(where), QString());
}

// The tests need no GUI, so the program starts a core application only.
QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
