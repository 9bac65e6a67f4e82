// The history of whole-table steps on its own: what comes back on undo and
// redo, when redo is forgotten, the bound, and the file an "Open" carries.
#include "editors/undo_history.h"

#include <QTest>

using namespace meridia;

namespace {

// Table number n: below 100 its first 16 bytes are n (a step of a few
// bytes); from 100 on every byte is n (a step that changes everything).
PagerTable table(int n)
{
    PagerTable t;
    t.fill(0);
    for (int a = 0; a < (n < 100 ? 16 : PagerTable::size); ++a)
        t.set(a, uint8_t(n));
    return t;
}

// Replays a script on a history that starts at table 0. "sN": a step to
// table N (named N); "u"/"r": undo/redo; "oN": an "Open" of file N, to
// table N. Returns the table number and the file afterwards; a table that
// comes back other than it went in fails the test.
std::pair<int, QString> play(UndoHistory& h, const QStringList& script)
{
    int now = 0;
    QString file = QStringLiteral("default");
    for (const QString& s : script) {
        const QChar op = s[0];
        if (op == 's' || op == 'o') {
            const int n = s.mid(1).toInt();
            h.record(QString::number(n), table(now), op == 'o' ? file : QString());
            now = n;
            if (op == 'o')
                file = QStringLiteral("file") + QString::number(n);
            continue;
        }
        const auto step = op == 'u' ? h.undo(table(now), file) : h.redo(table(now), file);
        if (!step)
            continue;
        now = step->table.at(0);
        if (!(step->table == table(now)))
            qFatal("table %d came back changed", now);
        if (!step->file.isEmpty())
            file = step->file;
    }
    return {now, file};
}

} // namespace

class TestUndoHistory : public QObject {
    Q_OBJECT
private slots:
    void scripts_data();
    void scripts();
    void bounded();
    void small_steps_take_little_room();
};

void TestUndoHistory::scripts_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("undo_name");
    QTest::addColumn<QString>("redo_name");

    QTest::newRow("nothing") << QStringList{} << 0 << "default" << "" << "";
    QTest::newRow("one step back") << QStringList{"s1", "s2", "u"} << 1 << "default" << "1" << "2";
    QTest::newRow("back past the start") << QStringList{"s1", "u", "u", "u"} << 0 << "default" << "" << "1";
    QTest::newRow("back and forth") << QStringList{"s1", "s2", "s3", "u", "u", "r"} << 2 << "default" << "2" << "3";
    QTest::newRow("forth past the end") << QStringList{"s1", "u", "r", "r"} << 1 << "default" << "1" << "";
    QTest::newRow("a new step forgets redo") << QStringList{"s1", "s2", "u", "s5", "r"} << 5 << "default" << "5" << "";
    QTest::newRow("open taken back: its file too") << QStringList{"s1", "o2", "s3", "u", "u"} << 1 << "default"
                                                   << "1" << "2";
    QTest::newRow("open redone: its file again") << QStringList{"o2", "s3", "u", "u", "r", "r"} << 3 << "file2"
                                                 << "3" << "";
    QTest::newRow("big and small steps mixed") << QStringList{"s1", "s200", "s2", "s201", "u", "u", "u", "r", "r"}
                                               << 2 << "default" << "2" << "201";
    QTest::newRow("steps after an open keep its file") << QStringList{"o2", "s3", "s4", "u"} << 3 << "file2" << "3"
                                                       << "4";
}

void TestUndoHistory::scripts()
{
    QFETCH(QStringList, script);
    QFETCH(int, table);
    QFETCH(QString, file);
    QFETCH(QString, undo_name);
    QFETCH(QString, redo_name);
    UndoHistory h;
    const auto [now, file_now] = play(h, script);
    QCOMPARE(now, table);
    QCOMPARE(file_now, file);
    QCOMPARE(h.undo_name(), undo_name);
    QCOMPARE(h.redo_name(), redo_name);
    QCOMPARE(h.can_undo(), !undo_name.isEmpty());
    QCOMPARE(h.can_redo(), !redo_name.isEmpty());
}

// Undo and redo together never hold more tables than the bound; the
// oldest step is the one that goes.
void TestUndoHistory::bounded()
{
    UndoHistory h(100);
    QStringList script;
    for (int n = 1; n <= 130; ++n)
        script << QStringLiteral("s%1").arg(n);
    play(h, script);
    QCOMPARE(h.undo_count(), std::size_t(100));
    const auto [now, file] = play(h, QStringList(101, QStringLiteral("u")));
    QCOMPARE(now, 30); // steps 1 to 30 were let go
    QCOMPARE(file, QString("default"));
    QCOMPARE(h.undo_count() + h.redo_count(), std::size_t(100));
    QVERIFY(UndoHistory().limit() >= 100);
}

// Steps of a few bytes cost a few bytes each: one table is kept whole per
// list. A step that changes everything costs no more than a table.
void TestUndoHistory::small_steps_take_little_room()
{
    UndoHistory h;
    QStringList script;
    for (int n = 1; n <= 99; ++n)
        script << QStringLiteral("s%1").arg(n);
    play(h, script + QStringList(50, QStringLiteral("u")));
    QCOMPARE(h.undo_count() + h.redo_count(), std::size_t(99));
    QVERIFY2(h.table_bytes() <= 2 * sizeof(PagerTable) + 99 * 16 * 4, qPrintable(QString::number(h.table_bytes())));

    UndoHistory big;
    QStringList whole;
    for (int n = 100; n < 150; ++n)
        whole << QStringLiteral("s%1").arg(n);
    play(big, whole);
    QVERIFY(big.table_bytes() <= 50 * sizeof(PagerTable));
}

QTEST_MAIN(TestUndoHistory)
#include "tst_undo_history.moc"
