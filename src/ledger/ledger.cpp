#include "ledger.h"
#include "ledger_schema.h"
#include "ledger_sql.h"

#include <QFileInfo>
#include <QSet>
#include <QUuid>

namespace meridia {

namespace {

// The Qt driver to register and the package named in the message when that driver is missing.
struct DriverInfo {
    QString name;
    QString package;
};

DriverInfo driver_of(bool postgres)
{
    return postgres ? DriverInfo{QStringLiteral("QPSQL"), QStringLiteral("libqt6sql6-psql")}
                    : DriverInfo{QStringLiteral("QSQLITE"), QStringLiteral("libqt6sql6-sqlite")};
}

// Benches that open a new ledger at the same moment take turns at creating
// it; any number will do as long as it is always the same.
constexpr qint64 schema_lock_key = 0x4D6572696469614CLL;

// On a failed query the message lands in *error and the list comes back empty; error must not be
// null.
QStringList table_names(QSqlQuery& q, bool postgres, QString* error)
{
    *error = exec(q, postgres ? QStringLiteral("SELECT table_name FROM information_schema.tables "
                                               "WHERE table_schema = current_schema()")
                              : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    QStringList names;
    while (error->isEmpty() && q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace

// A fresh random id each call, so two runs on one bench are two different holders.
Holder Holder::make(const QString& bench) { return {bench, QUuid::createUuid().toString(QUuid::WithoutBraces)}; }

Ledger::Ledger(LedgerOptions options) : options_(std::move(options))
{
    // A version of 0 or less, or one above this program's, becomes this program's own; options can
    // only ask for an older schema, never a newer one.
    if (options_.schema_version <= 0 || options_.schema_version > ledger_schema_version)
        options_.schema_version = ledger_schema_version;
}

Ledger::~Ledger() { close(); }

QSqlDatabase Ledger::database() const { return QSqlDatabase::database(connection_, false); }

bool Ledger::is_open() const { return !connection_.isEmpty() && database().isOpen(); }

void Ledger::close()
{
    if (connection_.isEmpty())
        return;
    {
        // Scoped so this copy of the handle is gone before removeDatabase; Qt warns when a
        // connection is removed while a handle to it still lives.
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
    connection_.clear();
    // Zero marks that no schema version is known.
    version_ = 0;
}

QString Ledger::fail(const QString& what) const
{
    return QStringLiteral("Cannot open the ledger %1: %2").arg(name(), what);
}

QString Ledger::open(const QString& location)
{
    // Closing first means a second open never leaves the previous connection registered.
    close();
    const LocationParse parsed = parse_ledger_location(location);
    if (!parsed.location)
        return QStringLiteral("Cannot open the ledger: %1").arg(parsed.error);
    location_ = *parsed.location;
    const DriverInfo driver = driver_of(postgres());
    if (!QSqlDatabase::isDriverAvailable(driver.name))
        return fail(QStringLiteral("Qt's %1 driver is not installed (Debian package %2)").arg(driver.name, driver.package));
    if (!postgres() && QFileInfo(location_.file).isDir())
        return fail(QStringLiteral("it is a folder"));
    // Refused before the SQLite driver gets a chance to create an empty file under a mistyped
    // name.
    if (!postgres() && !options_.create && !QFileInfo::exists(location_.file))
        return fail(QStringLiteral("there is no such file"));

    // A new name per open, so several Ledger objects in one process never share a Qt connection.
    connection_ = QStringLiteral("meridia-ledger-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error = connect_database();
    if (error.isEmpty())
        error = identify_and_migrate();
    if (error.isEmpty() && !postgres()) {
        // Readers then never wait for a writer, and a writer only for
        // another writer. Set only now: a file that is no ledger of ours
        // must not be touched.
        QSqlQuery q(database());
        exec(q, QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(q, QStringLiteral("PRAGMA foreign_keys=ON"));
    }
    // Every failure, including one inside identify_and_migrate, leaves the ledger closed with
    // version_ at 0.
    if (!error.isEmpty())
        close();
    return error;
}

QString Ledger::connect_database()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(driver_of(postgres()).name, connection_);
    if (postgres()) {
        db.setHostName(location_.host);
        // A port of 0 leaves the driver's default in place.
        if (location_.port > 0)
            db.setPort(location_.port);
        db.setUserName(location_.user);
        db.setPassword(location_.password);
        db.setDatabaseName(location_.database);
        db.setConnectOptions(location_.options);
    } else {
        db.setDatabaseName(location_.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options_.busy_timeout_ms));
    }
    return db.open() ? QString() : fail(sql_error(db.lastError()));
}

// Reuses the registered connection and its settings; the schema is not checked again.
QString Ledger::reconnect()
{
    if (connection_.isEmpty())
        return fail(QStringLiteral("it is not open"));
    QSqlDatabase db = database();
    db.close();
    if (!db.open())
        return QStringLiteral("The ledger %1 cannot be reached: %2").arg(name(), sql_error(db.lastError()));
    return {};
}

QString Ledger::identify_and_migrate()
{
    LedgerTransaction tx(database(), postgres());
    QSqlQuery q = tx.query();
    QString error = tx.error();
    if (error.isEmpty() && postgres())
        error = exec(q, QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {schema_lock_key});
    QStringList tables;
    if (error.isEmpty())
        tables = table_names(q, postgres(), &error);
    if (!error.isEmpty()) {
        // A file SQLite cannot read as a database is reported as a foreign file, not as an open
        // failure.
        if (error.contains(QLatin1String("not a database")))
            return QStringLiteral("%1 is not a ledger of Meridia Pro (%2); it was left as it is").arg(name(), error);
        return fail(error);
    }
    // No tables and create off: nothing is created, so a listing of a wrong name leaves no empty
    // ledger behind.
    if (tables.isEmpty() && !options_.create)
        return fail(QStringLiteral("it holds no ledger yet"));
    if (!tables.isEmpty() && !tables.contains(QLatin1String("meridia_ledger")))
        return QStringLiteral("%1 is not a ledger of Meridia Pro (it holds other tables); it was left as it is").arg(name());

    int found = 0;
    if (!tables.isEmpty()) {
        if ((error = exec(q, QStringLiteral("SELECT name, value FROM meridia_ledger"))); !error.isEmpty())
            return fail(error);
        QHash<QString, QString> meta;
        while (q.next())
            meta.insert(q.value(0).toString(), q.value(1).toString());
        if (meta.value(QStringLiteral("application")) != ledger_application)
            return QStringLiteral("%1 is not a ledger of Meridia Pro (its table meridia_ledger does not say so); "
                                  "it was left as it is").arg(name());
        bool number = false;
        // A missing row yields "", which toInt rejects; zero and negative versions are refused as
        // well.
        found = meta.value(QStringLiteral("schema_version")).toInt(&number);
        if (!number || found < 1)
            return QStringLiteral("%1 is not a ledger of Meridia Pro (it names no schema version); it was left as it is")
                .arg(name());
        if (found > ledger_schema_version)
            return QStringLiteral("The ledger %1 has schema version %2, newer than this program knows (%3): "
                                  "open it with a newer Meridia Pro")
                .arg(name())
                .arg(found)
                .arg(ledger_schema_version);
    }
    // found stays 0 for an empty database, so a new ledger migrates from 0. For example, found 2
    // with target 3 runs step 2 only; found 3 with a test target of 2 runs nothing.
    if (found < options_.schema_version && !(error = migrate(found, options_.schema_version)).isEmpty())
        return fail(error);
    if (!(error = tx.commit()).isEmpty())
        return fail(error);
    // The larger of the two: a ledger newer than the requested test version keeps its own number.
    version_ = std::max(found, options_.schema_version);
    return {};
}

// Inside the caller's transaction: a migration either happens whole or not.
QString Ledger::migrate(int from, int to)
{
    QSqlQuery q(database());
    // Runs the statements of every version from `from` up to `to` - 1 (from 0 to 3: steps 0, 1, 2)
    // and stops at the first failing statement, naming its version.
    for (int v = from; v < to; ++v)
        for (const QString& statement : ledger_migration(v, postgres()))
            if (const QString e = exec(q, statement); !e.isEmpty())
                return QStringLiteral("migrating its schema from version %1: %2").arg(v).arg(e);
    QString e;
    // The application row is written only into a new ledger; delete-then-insert leaves exactly one
    // schema_version row, holding `to`.
    if (from == 0)
        e = exec(q, QStringLiteral("INSERT INTO meridia_ledger (name, value) VALUES (?, ?)"),
                 {QStringLiteral("application"), ledger_application});
    if (e.isEmpty())
        e = exec(q, QStringLiteral("DELETE FROM meridia_ledger WHERE name = ?"), {QStringLiteral("schema_version")});
    if (e.isEmpty())
        e = exec(q, QStringLiteral("INSERT INTO meridia_ledger (name, value) VALUES (?, ?)"),
                 {QStringLiteral("schema_version"), QString::number(to)});
    return e;
}

} // namespace meridia
