// What the ledger costs a bench: for each pager, reserving its first
// capcode (passing over those other benches hold, by the batch increase)
// and recording its write with the 4096 bytes, in one database shared by
// 1, 2 and 8 benches at once, on SQLite and on PostgreSQL. The goal: under
// 1 % of a pager's transfer (15 s), 150 ms a pager, even with 8 benches.
//
//   bench_ledger_reservations [--pagers N] [--pg URI]
// N pagers per bench (default 100). PostgreSQL needs a server where the
// URI's user may create databases: --pg, or MERIDIA_TEST_PG_URI as
// scripts/with-postgres sets it (scripts/with-postgres build/bench/...).
#include "editors/capcode_rows.h"
#include "ledger/ledger_session.h"
#include "table/factory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace meridia;

namespace {

constexpr double transfer_ms = 15000;
constexpr double goal_ms = transfer_ms / 100;

struct Run {
    std::vector<double> pager_ms; // reserve + record, per pager, all benches
    double wall_ms = 0;
    QStringList errors;
};

// One bench: its own connection, its own table, the batch increase from
// the same first capcode as every other bench.
void bench_loop(const QString& location, int index, int pagers, QMutex& mutex, Run& run)
{
    Ledger ledger;
    QString error = ledger.open(location);
    LedgerSession session(ledger, QStringLiteral("bench-%1").arg(index));
    PagerTable table = build_factory_table();
    CapcodeRows rows;
    rows.long_pair = read_CapLen(table).long_pair;
    rows.text = read_dftaddr(table, rows.long_pair);
    RecordingMessages quiet;
    std::vector<double> times;
    for (int i = 0; i < pagers && error.isEmpty(); ++i) {
        QElapsedTimer t;
        t.start();
        const auto pick = session.reserve_first_free(*decode_capcodes(table)[0], [&]() -> std::optional<qint64> {
            if (!set_capcode(table, rows, 0, quiet))
                return std::nullopt;
            return *decode_capcodes(table)[0];
        });
        error = pick.error;
        if (!pick.capcode)
            break;
        TransferRecord r;
        r.time = QDateTime::currentDateTimeUtc();
        r.bench = session.holder().bench;
        r.result = QStringLiteral("Verify Success!");
        r.ok = true;
        r.first_capcode = pick.capcode;
        r.capcodes = {*pick.capcode};
        take_table(r, table);
        if (error.isEmpty())
            error = session.finish_write(*pick.capcode, r);
        times.push_back(t.nsecsElapsed() / 1e6);
        set_capcode(table, rows, 0, quiet);
    }
    QMutexLocker lock(&mutex);
    run.pager_ms.insert(run.pager_ms.end(), times.begin(), times.end());
    if (!error.isEmpty())
        run.errors << error;
}

Run run_benches(const QString& location, int benches, int pagers)
{
    Run run;
    {
        Ledger made; // the schema first, as a shop sets up its ledger once
        if (const QString e = made.open(location); !e.isEmpty()) {
            run.errors << e;
            return run;
        }
    }
    QMutex mutex;
    std::vector<std::unique_ptr<QThread>> threads;
    QElapsedTimer wall;
    wall.start();
    for (int b = 0; b < benches; ++b) {
        threads.emplace_back(QThread::create(bench_loop, location, b, pagers, std::ref(mutex), std::ref(run)));
        threads.back()->start();
    }
    for (auto& t : threads)
        t->wait();
    run.wall_ms = wall.nsecsElapsed() / 1e6;
    return run;
}

void print(const char* database, int benches, const Run& run)
{
    if (!run.errors.isEmpty()) {
        std::printf("%-11s %7d  failed: %s\n", database, benches, qPrintable(run.errors.first()));
        return;
    }
    std::vector<double> ms = run.pager_ms;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms)
        sum += m;
    const double mean = sum / double(ms.size());
    const double p95 = ms[size_t(double(ms.size() - 1) * 0.95)];
    std::printf("%-11s %7d %7zu %9.1f %10.1f %8.2f %8.2f %8.2f %8.2f %%\n", database, benches, ms.size(),
                run.wall_ms / 1000, double(ms.size()) * 1000 / run.wall_ms, mean, p95, ms.back(),
                100 * p95 / transfer_ms);
}

// A database of its own for each run, on the server the URI names.
QString fresh_database(const QString& uri, int n)
{
    const auto l = parse_ledger_location(uri).location;
    if (!l || l->kind != LedgerLocation::Kind::Postgres)
        return {};
    const QString name = QStringLiteral("bench_ledger_%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        db.setHostName(l->host);
        if (l->port > 0)
            db.setPort(l->port);
        db.setUserName(l->user);
        db.setPassword(l->password);
        db.setDatabaseName(l->database);
        if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("CREATE DATABASE %1").arg(name))) {
            std::printf("PostgreSQL: cannot create a database for the run: %s\n", qPrintable(db.lastError().text()));
            return {};
        }
        // A server that does not wait for its disk (scripts/with-postgres
        // runs one so) shows less than a shop's server would.
        QSqlQuery fsync(db);
        if (n == 1 && fsync.exec(QStringLiteral("SHOW fsync")) && fsync.next() && fsync.value(0).toString() == "off")
            std::printf("(this PostgreSQL server runs with fsync=off: a server that waits for its disk costs more)\n");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    const qsizetype query = uri.indexOf(QLatin1Char('?'));
    QString base = query < 0 ? uri : uri.left(query);
    base = base.left(base.lastIndexOf(QLatin1Char('/')) + 1) + name;
    return query < 0 ? base : base + uri.mid(query);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int pagers = 100;
    QString pg = qEnvironmentVariable("MERIDIA_TEST_PG_URI");
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--pagers"))
            pagers = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--pg"))
            pg = args[i + 1];
    }
    std::printf("Ledger: reserving a pager's first capcode and recording its write (with its 4096 bytes),\n"
                "benches in threads of their own, %d pagers each, all from one first capcode.\n"
                "Goal: under %.0f ms a pager (1 %% of a %.0f s transfer), even with 8 benches.\n\n",
                pagers, goal_ms, transfer_ms / 1000);
    std::printf("%-11s %7s %7s %9s %10s %8s %8s %8s %10s\n", "database", "benches", "pagers", "wall s", "pagers/s",
                "mean ms", "p95 ms", "max ms", "p95/15 s");
    QTemporaryDir dir;
    int n = 0;
    for (int benches : {1, 2, 8})
        print("SQLite", benches, run_benches(dir.filePath(QStringLiteral("bench-%1.sqlite").arg(benches)), benches, pagers));
    if (pg.isEmpty()) {
        std::printf("PostgreSQL  not measured: no server (give --pg URI, or run under scripts/with-postgres)\n");
        return 0;
    }
    for (int benches : {1, 2, 8}) {
        const QString location = fresh_database(pg, ++n);
        if (location.isEmpty())
            return 1;
        print("PostgreSQL", benches, run_benches(location, benches, pagers));
    }
    return 0;
}
