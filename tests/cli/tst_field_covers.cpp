// The fields of meridia-cli cover the footprints the editors state. What
// `diff` lists as "bytes no field shows" follows from them, so it is held
// to a recorded list, and no field may show a bit that no field covers.
#include "cli/table_diff.h"
#include "cli/table_fields.h"
#include "table/factory.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace meridia;
using namespace meridia::cli;

namespace {

// The factory table with bit `bit` of every byte flipped, the model text
// aside (a table file without it is refused).
PagerTable flipped(const PagerTable& factory, int bit)
{
    PagerTable t = factory;
    for (int a = 0; a < PagerTable::size; ++a)
        if (a < model_text_address || a >= model_text_address + int(model_text.size()))
            t.set(a, uint8_t(t.at(a) ^ (1u << bit)));
    return t;
}

ByteMask covered(const PagerTable& t)
{
    ByteMask m{};
    for (const TableField& f : table_fields())
        f.cover(t, m);
    return m;
}

} // namespace

class TestFieldCovers : public QObject {
    Q_OBJECT
private slots:
    void uncovered_bits_data();
    void uncovered_bits();
    void no_field_shows_an_uncovered_bit();
};

// uncovered_bits.txt: for each bit, the address ranges of
// `meridia-cli diff` between the factory table and that table with the bit
// flipped everywhere, as listed before the fields took their covers from
// the editors.
void TestFieldCovers::uncovered_bits_data()
{
    QTest::addColumn<int>("bit");
    QTest::addColumn<QString>("expected");
    QFile file(QFINDTESTDATA("uncovered_bits.txt"));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), "uncovered_bits.txt is missing");
    int bit = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QString text = QString::fromLatin1(line);
        const QString label = QStringLiteral("bit %1:").arg(bit);
        QVERIFY2(text.startsWith(label), qPrintable(text.left(20)));
        QTest::newRow(qPrintable(label.chopped(1))) << bit << text.mid(label.size()).trimmed();
        ++bit;
    }
    QCOMPARE(bit, 8);
}

void TestFieldCovers::uncovered_bits()
{
    QFETCH(int, bit);
    QFETCH(QString, expected);
    const PagerTable factory = build_factory_table();
    const TableDiff diff = diff_tables(factory, flipped(factory, bit));
    QStringList ranges;
    for (const QString& line : diff.raw)
        ranges << line.section(QLatin1Char(':'), 0, 0);
    QCOMPARE(ranges.join(QLatin1Char(' ')), expected);
}

// Bits no field covers may hold anything: every field reads the same. A
// field that shows a bit its editor's footprint leaves out fails here.
void TestFieldCovers::no_field_shows_an_uncovered_bit()
{
    QRandomGenerator random(4096);
    std::vector<PagerTable> tables{build_factory_table()};
    for (int i = 0; i < 3; ++i) {
        PagerTable t;
        for (auto& b : t.bytes())
            b = uint8_t(random.bounded(256));
        tables.push_back(t);
    }
    for (const PagerTable& t : tables) {
        const ByteMask shown = covered(t);
        for (int round = 0; round < 3; ++round) {
            PagerTable other = t;
            for (int a = 0; a < PagerTable::size; ++a)
                other.set(a, uint8_t((t.at(a) & shown[size_t(a)]) | (random.bounded(256) & ~shown[size_t(a)])));
            for (const TableField& f : table_fields())
                if (f.read(other) != f.read(t))
                    QFAIL(qPrintable(f.place.path() + QStringLiteral(" changed with bits no field covers")));
        }
    }
}

QTEST_GUILESS_MAIN(TestFieldCovers)
#include "tst_field_covers.moc"
