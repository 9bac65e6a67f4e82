/*
 * Tests how the contrast byte at 0x369 loads onto the slider and how a slider move is written
 * back. Bytes 0 to 8 load unchanged, and any byte above 8 loads as 4. Loading never rewrites the
 * byte.
 */
#include "editors/contrast.h"

#include <QTest>

using namespace meridia;

class TestContrast : public QObject {
    Q_OBJECT
private slots:
    void load_value_data();
    void load_value();
    void slider_change_marks_user_contrast();
};

void TestContrast::load_value_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("loaded");

    QTest::newRow("zero passes to the slider") << 0 << 0;
    QTest::newRow("lightest") << 1 << 1;
    QTest::newRow("darkest") << 8 << 8;
    QTest::newRow("just above the range") << 9 << 4;
    QTest::newRow("erased memory") << 255 << 4;
}

void TestContrast::load_value()
{
    QFETCH(int, byte);
    QFETCH(int, loaded);
    PagerTable t;
    t.set(0x369, uint8_t(byte));
    QCOMPARE(contrast_to_load(t), loaded);
    QCOMPARE(int(t.at(0x369)), byte); // the slider's change writes it, not the load
}

void TestContrast::slider_change_marks_user_contrast()
{
    PagerTable t;
    // The slider at its baseline of 4 is still written to the table, but it does not count as the
    // user's contrast. Moving to 1 from a baseline of 0 does count.
    QVERIFY(!contrast_slider_changed(t, 4, 4));
    QCOMPARE(int(t.at(0x369)), 4);
    QVERIFY(contrast_slider_changed(t, 1, 0));
    QCOMPARE(int(t.at(0x369)), 1);
}

QTEST_APPLESS_MAIN(TestContrast)
#include "tst_contrast.moc"
