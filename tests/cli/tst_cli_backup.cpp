// meridia-cli write --backup DIR against meridia-sim on a pseudo-terminal:
// the pager is read and kept before it is written, and without that copy
// nothing is written. Skipped when meridia-sim is not built.
#include "cli_fixture.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "editors/capcode_codec.h"
#include "editors/capcode_rows.h"
#include "link/transfers.h"
#include "table/factory.h"
#include "table/table_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace meridia;
using namespace meridia::cli;
using namespace meridia::testing;

namespace {

// A pager table of its own: another first capcode, a prompt changed, the
// frame mask and checksum that go with them.
PagerTable pager_of_its_own()
{
    PagerTable t = build_factory_table();
    t.set(0x35B, 0x00);
    t.set(0x100, 'Z');
    if (txt_to_tbl(t, 0, QStringLiteral("1765432"), {}) != CapcodeStore::Stored)
        qFatal("capcode not stored");
    set_frame(t);
    const uint16_t sum = table_checksum(t);
    t.set(0xFF9, sum >> 8);
    t.set(0xFFA, sum & 0xFF);
    return t;
}

const QRegularExpression backup_name(QStringLiteral("^\\d{8}-\\d{6}-(\\d+)\\.tbl$"));

} // namespace

class TestCliBackup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void one_backup_per_pager_of_a_batch();
    void no_backup_no_write_data();
    void no_backup_no_write();
    void option_belongs_to_write_data();
    void option_belongs_to_write();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QStringList backups(const QString& folder) const { return QDir(path(folder)).entryList(QDir::Files, QDir::Name); }
    QTemporaryDir dir_;
};

void TestCliBackup::initTestCase()
{
    if (!QFileInfo(sim_program()).isExecutable())
        QSKIP("meridia-sim is not built next to the tests");
    QCOMPARE(save_table_file(path("own.tbl"), pager_of_its_own()), QString());
    QCOMPARE(run({"new", path("a.tbl"), "--yes"}).status, 0);
    QFile blocker(path("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
}

// Each pager of a batch is kept before it is written, byte for byte as it
// was: the second pager (the same simulated one) as the first write left it.
void TestCliBackup::one_backup_per_pager_of_a_batch()
{
    Sim sim;
    QVERIFY(sim.start({"--image", path("own.tbl")}));
    const Result batch = run({"write", path("a.tbl"), "--port", sim.path, "--batch", "--count", "2", "--backup",
                              path("batch")},
                             {""});
    QCOMPARE(batch.status, 0);
    QCOMPARE(batch.out, QString("1234567 written\n1234568 written\n"));
    QMap<QString, QString> by_capcode;
    for (const QString& file : backups("batch"))
        by_capcode[backup_name.match(file).captured(1)] = QDir(path("batch")).filePath(file);
    QCOMPARE(by_capcode.keys(), (QStringList{"1234567", "1765432"}));
    QCOMPARE(read_file(by_capcode["1765432"]), read_file(path("own.tbl")));
    const auto second = load_table_file(by_capcode["1234567"]).table;
    QVERIFY(second);
    QCOMPARE(second->at(0x3E0), uint8_t(1)); // written by the first press
    const QString first_pager = "Pager backed up to " + QDir::toNativeSeparators(by_capcode["1765432"]) +
                                "\nVerify Success!\n";
    const QString second_pager = "Pager backed up to " + QDir::toNativeSeparators(by_capcode["1234567"]) +
                                 "\nVerify Success!\n";
    QVERIFY2(batch.err.contains(first_pager) && batch.err.contains(second_pager), qPrintable(batch.err));
    QVERIFY(batch.err.indexOf(first_pager) < batch.err.indexOf(second_pager));
}

void TestCliBackup::no_backup_no_write_data()
{
    QTest::addColumn<QStringList>("sim");
    QTest::addColumn<QString>("folder"); // under the test's folder
    QTest::addColumn<QString>("err");    // @ for the test's folder

    const QString no = "\nThe write did not start.\n";
    QTest::newRow("another model") << QStringList{"--model", "NOKIA V06.00"} << "no-model"
                                   << "The pager could not be backed up: This pager is not KIMBE !" + no;
    QTest::newRow("reads not answered") << QStringList{"--fault", "no-answer:on=read"} << "no-answer"
                                        << "The pager could not be backed up: Read Time Out!" + no;
    QTest::newRow("folder cannot be made") << QStringList{} << "blocker/sub"
                                           << "The backup folder @/blocker/sub cannot be made." + no;
}

// Not one block is written without the backup: the pager keeps its table.
void TestCliBackup::no_backup_no_write()
{
    QFETCH(QStringList, sim);
    QFETCH(QString, folder);
    QFETCH(QString, err);
    Sim board;
    QVERIFY(board.start(sim + QStringList{"--image", path("own.tbl"), "--save", path("after.tbl"), "--verbose"}));
    const Result r = run({"write", path("a.tbl"), "--port", board.path, "--backup", path(folder)});
    QCOMPARE(r.err, err.replace('@', QDir::toNativeSeparators(dir_.path())));
    QCOMPARE(r.status, 1);
    QVERIFY(backups(folder).isEmpty());
    const QString log = board.stop();
    QVERIFY2(!log.contains(QRegularExpression(QStringLiteral("\\bwrite +address"))), qPrintable(log));
    QByteArray after = read_file(path("after.tbl"));
    QByteArray own = read_file(path("own.tbl"));
    QCOMPARE(after.size(), qsizetype(PagerTable::size));
    // The model text may be the simulator's own; every other byte is the image's.
    own.replace(0x7E0, 12, after.mid(0x7E0, 12));
    QCOMPARE(after, own);
}

void TestCliBackup::option_belongs_to_write_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");
    QTest::newRow("read") << QStringList{"read", "x.tbl", "--backup", "d"} << "\"read\" does not take --backup";
    QTest::newRow("no folder") << QStringList{"write", "x.tbl", "--backup"} << "--backup needs a value";
}

void TestCliBackup::option_belongs_to_write()
{
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    const Result r = run(args);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
}

QTEST_MAIN(TestCliBackup)
#include "tst_cli_backup.moc"
