/*
 * Checks that serve_device_map publishes a DeviceMap's entries into a registry store and that
 * RegistryDeviceMap reads them back through clsRegistryAccess, afresh on each call and with
 * non-serial entries dropped.
 */
#include "link/registry_device_map.h"
#include "support/memory_registry_store.h"
#include "support/registry_access.h"

#include <QTest>

using namespace meridia;

namespace {
// A device map whose entries are whatever the test last put in now.
struct ListedPorts : DeviceMap {
    QList<DeviceMapEntry> now;
    QList<DeviceMapEntry> entries() override { return now; }
};
} // namespace

class TestRegistryDeviceMap : public QObject {
    Q_OBJECT
private slots:
    void served_key_follows_the_ports();
    void missing_key_is_no_ports();
};

void TestRegistryDeviceMap::served_key_follows_the_ports()
{
    MemoryRegistryStore store;
    clsRegistryAccess registry(store);
    ListedPorts ports;
    QVERIFY(serve_device_map(store, ports));
    RegistryDeviceMap map(registry);
    QVERIFY(map.entries().isEmpty());

    // The LPT1 entry has to be left out of what the registry map returns.
    ports.now = {{"/dev/ttyUSB0", "COM1"}, {"/dev/pts/4", "COM2"}, {"odd", "LPT1"}};
    const QList<DeviceMapEntry> expected = {{"/dev/ttyUSB0", "COM1"}, {"/dev/pts/4", "COM2"}};
    QCOMPARE(map.entries(), expected); // read afresh, the non-port entry left out

    // Removing an entry from the source shows up on the next read, with no stale copy kept.
    ports.now.removeFirst();
    QCOMPARE(map.entries().size(), 1);
    QCOMPARE(map.entries().first().port, QString("COM2"));
}

void TestRegistryDeviceMap::missing_key_is_no_ports()
{
    MemoryRegistryStore store;
    clsRegistryAccess registry(store);
    RegistryDeviceMap map(registry);
    // With nothing served into the store, entries() is empty rather than failing.
    QVERIFY(map.entries().isEmpty());
}

QTEST_APPLESS_MAIN(TestRegistryDeviceMap)
#include "tst_registry_device_map.moc"
