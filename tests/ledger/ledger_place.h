#pragma once
// Where a test's ledgers live: SQLite files in a folder of the test's own,
// or, in the tests built with MERIDIA_TEST_POSTGRES, fresh databases on the
// server scripts/with-postgres runs for them (MERIDIA_TEST_PG_URI). Without
// that server the PostgreSQL tests fail, saying so: they never pass unrun.
#include "ledger/ledger_location.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace meridia::testing {

#ifdef MERIDIA_TEST_POSTGRES
inline constexpr bool on_postgres = true;
#else
inline constexpr bool on_postgres = false;
#endif

class LedgerPlace {
public:
    // In initTestCase: a PostgreSQL test without its server fails there,
    // with this reason.
    static QString missing_server()
    {
        if (!on_postgres || !qEnvironmentVariableIsEmpty("MERIDIA_TEST_PG_URI"))
            return {};
        return QStringLiteral("MERIDIA_TEST_PG_URI is not set: the PostgreSQL server for this test could not be "
                              "started. Run it under scripts/with-postgres (ctest does), with the postgresql package "
                              "installed (scripts/setup).");
    }

    // A location that holds no ledger yet.
    QString fresh(const QString& name)
    {
        if (!on_postgres)
            return dir_.filePath(name + QStringLiteral(".sqlite"));
        const QString base = qEnvironmentVariable("MERIDIA_TEST_PG_URI");
        const QString db = QStringLiteral("t_%1_%2").arg(name.toLower().replace(QRegularExpression("[^a-z0-9]"), "_"))
                               .arg(QCoreApplication::applicationPid());
        QSqlQuery q(admin());
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db));
        if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(db)))
            qWarning("CREATE DATABASE %s: %s", qPrintable(db), qPrintable(q.lastError().text()));
        return QString(base).replace(QRegularExpression(QStringLiteral("/meridia_test\\?")), QStringLiteral("/%1?").arg(db));
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // A plain connection to `location`, for looking behind the ledger's back.
    static QSqlDatabase raw(const QString& location)
    {
        const auto l = parse_ledger_location(location).location;
        const QString name = QUuid::createUuid().toString();
        QSqlDatabase db = QSqlDatabase::addDatabase(l->kind == LedgerLocation::Kind::Postgres ? "QPSQL" : "QSQLITE", name);
        if (l->kind == LedgerLocation::Kind::Postgres) {
            db.setHostName(l->host);
            db.setUserName(l->user);
            db.setPassword(l->password);
            db.setDatabaseName(l->database);
        } else {
            db.setDatabaseName(l->file);
        }
        if (!db.open())
            qWarning("raw open %s: %s", qPrintable(location), qPrintable(db.lastError().text()));
        return db;
    }

    // The server away and back (scripts/with-postgres gives the way).
    static bool server(const char* what)
    {
        const QString control = qEnvironmentVariable("MERIDIA_TEST_PG_CONTROL");
        if (control.isEmpty())
            return false;
        QProcess p;
        p.start(control, {QString::fromLatin1(what)});
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }

private:
    // Opened afresh each time: a test may have restarted the server.
    QSqlDatabase admin()
    {
        if (!admin_.isValid())
            admin_ = raw(qEnvironmentVariable("MERIDIA_TEST_PG_URI"));
        admin_.close();
        admin_.open();
        return admin_;
    }

    QTemporaryDir dir_;
    QSqlDatabase admin_;
};

} // namespace meridia::testing
