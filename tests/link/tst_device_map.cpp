/*
 * Tests the COM numbering of the device map: parsing of COM names, the numbers PortNumbering gives
 * over a series of scans, and the system map made of named paths plus the virtual board. A number
 * belongs to an attached port's identity rather than its path. It is kept while that identity is
 * attached, returned when it comes back, and never handed to a newcomer.
 */
#include "link/device_map.h"
#include "sim/virtual_board.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace meridia;

namespace {

// "dev" or "dev@identity", comma-separated.
QList<PortNumbering::Attached> attached(const QString& scan)
{
    QList<PortNumbering::Attached> out;
    // SkipEmptyParts makes an empty scan an empty list: nothing attached.
    for (const QString& item : scan.split(',', Qt::SkipEmptyParts)) {
        const QString device = item.section('@', 0, 0);
        // An item without '@' is identified as "path:" plus its device, so plain rows differ only
        // by path.
        const QString identity = item.contains('@') ? item.section('@', 1) : QStringLiteral("path:") + device;
        out.append({device, identity});
    }
    return out;
}

QString shown(const QList<DeviceMapEntry>& map)
{
    QStringList parts;
    for (const auto& e : map)
        parts << e.port + ' ' + e.device;
    return parts.join(',');
}

int number_of(const QList<DeviceMapEntry>& map, const QString& device)
{
    for (const auto& e : map)
        if (e.device == device)
            return com_number(e.port);
    // 0 means not listed; COM0 does not parse to a number either.
    return 0;
}

} // namespace

class TestDeviceMap : public QObject {
    Q_OBJECT
private slots:
    void com_numbers_data();
    void com_numbers();
    void numbering_data();
    void numbering();
    void system_map_lists_named_ports_and_the_virtual_board();
};

void TestDeviceMap::com_numbers_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("number");
    QTest::newRow("COM3") << "COM3" << 3;
    QTest::newRow("COM12") << "COM12" << 12;
    QTest::newRow("lower case") << "com4" << 4;
    // Numbers run 1 to 32767; any other value, or any character but digits after the prefix, gives
    // 0.
    QTest::newRow("largest") << "COM32767" << 32767;
    QTest::newRow("too large for the port number") << "COM32768" << 0;
    QTest::newRow("COM0") << "COM0" << 0;
    QTest::newRow("no number") << "COM" << 0;
    QTest::newRow("trailing letter") << "COM3a" << 0;
    QTest::newRow("blank inside") << "COM 3" << 0;
    QTest::newRow("sign") << "COM+3" << 0;
    QTest::newRow("printer port") << "LPT1" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestDeviceMap::com_numbers()
{
    QFETCH(QString, port);
    QFETCH(int, number);
    QCOMPARE(com_number(port), number);
}

void TestDeviceMap::numbering_data()
{
    QTest::addColumn<QStringList>("scans");
    QTest::addColumn<QStringList>("maps");

    QTest::newRow("first sight in scan order") << QStringList{"ttyS0,ttyUSB0"} << QStringList{"COM1 ttyS0,COM2 ttyUSB0"};
    QTest::newRow("kept while attached") << QStringList{"a,b,c", "a,c"}
                                         << QStringList{"COM1 a,COM2 b,COM3 c", "COM1 a,COM3 c"};
    QTest::newRow("a port coming back gets its number back")
        << QStringList{"a,b", "a", "b,a"} << QStringList{"COM1 a,COM2 b", "COM1 a", "COM1 a,COM2 b"};
    // b's COM2 stays reserved after b leaves, so c gets COM3.
    QTest::newRow("a newcomer never takes a freed number")
        << QStringList{"a,b", "a", "a,c"} << QStringList{"COM1 a,COM2 b", "COM1 a", "COM1 a,COM3 c"};
    // Same identity on a new path: ttyUSB1 keeps COM1.
    QTest::newRow("the same adapter on another path")
        << QStringList{"ttyUSB0@usb:1:2:X", "", "ttyUSB1@usb:1:2:X"}
        << QStringList{"COM1 ttyUSB0", "", "COM1 ttyUSB1"};
    // Two ports with one identity in a single scan still get two numbers, in scan order.
    QTest::newRow("clones sharing a serial number")
        << QStringList{"ttyUSB0@usb:1:2:X,ttyUSB1@usb:1:2:X"} << QStringList{"COM1 ttyUSB0,COM2 ttyUSB1"};
    QTest::newRow("nothing attached") << QStringList{""} << QStringList{""};
}

void TestDeviceMap::numbering()
{
    QFETCH(QStringList, scans);
    QFETCH(QStringList, maps);
    PortNumbering numbering;
    // One PortNumbering serves every scan of a row, so each update builds on the numbers before
    // it.
    for (int i = 0; i < scans.size(); ++i)
        QCOMPARE(shown(numbering.update(attached(scans[i]))), maps[i]);
}

void TestDeviceMap::system_map_lists_named_ports_and_the_virtual_board()
{
    // The machine's own ports may be listed as well; only ours are looked at.
    QTemporaryDir dir;
    const QString named = dir.filePath("ttyNamed");
    const QString missing = dir.filePath("ttyMissing");
    QFile file(named);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    VirtualBoard board;
    // The board is listed first as COM1 while plugged in; the named paths are checked for
    // existence.
    SystemDeviceMap map({named, missing}, &board);
    auto entries = map.entries();
    QCOMPARE(entries.first(), (DeviceMapEntry{virtual_board_device, "COM1"}));
    const int named_number = number_of(entries, named);
    // The board holds COM1, so the named port's number is above 1 but depends on the machine.
    QVERIFY(named_number > 1);
    // A path that does not exist is not listed.
    QCOMPARE(number_of(entries, missing), 0);

    // Unplugged, the board leaves the map; the named port keeps its number.
    board.unplug();
    entries = map.entries();
    QCOMPARE(number_of(entries, virtual_board_device), 0);
    QCOMPARE(number_of(entries, named), named_number);

    // A named port is listed while its path exists.
    QVERIFY(QFile::remove(named));
    board.plug();
    entries = map.entries();
    QCOMPARE(number_of(entries, named), 0);
    // Replugged, the board gets COM1 back.
    QCOMPARE(number_of(entries, virtual_board_device), 1);
}

QTEST_GUILESS_MAIN(TestDeviceMap)
#include "tst_device_map.moc"
