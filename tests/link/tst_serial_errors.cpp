/*
 * Checks serial_error_text, which turns a SerialError plus a DeviceAccess description of the
 * device file into one user-facing message, and device_access, which fills that description from a
 * real file on Unix. The table rows vary whether the file exists, whether the user may open it,
 * its owning group, whether that group may use it, and whether the user is in the group now or
 * only listed in it; each row fixes the whole text expected for /dev/ttyUSB0.
 */
#include "link/serial_errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <unistd.h>
#endif

using namespace meridia;

// Lets QTest data columns hold SerialError values.
Q_DECLARE_METATYPE(SerialError)

class TestSerialErrors : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void access_of_a_device_file();
};

void TestSerialErrors::texts_data()
{
    QTest::addColumn<SerialError>("error");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("accessible");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("group_may_use");
    QTest::addColumn<bool>("in_group_now");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("text");

    // Every expected text starts with the device path and a colon.
    const QString head = "Cannot open /dev/ttyUSB0: ";
    QTest::newRow("not in the group")
        << SerialError::Permission << true << false << "dialout" << true << false << false
        << head + "permission denied. The device belongs to the group \"dialout\" and user \"ann\" is not a member. "
                  "Add the user with \"sudo usermod -aG dialout ann\", then log out and in again.";
    // Listed in the group but not in it now: the advice is only to log in again.
    QTest::newRow("added to the group, not yet logged in again")
        << SerialError::Permission << true << false << "dialout" << true << false << true
        << head + "permission denied. User \"ann\" is in the group \"dialout\" that owns it, but this session "
                  "started before that: log out and in again.";
    // In the group both now and in the listing, yet refused: the text points to the device's
    // access rules.
    QTest::newRow("in the group and still refused")
        << SerialError::Permission << true << false << "uucp" << true << true << true
        << head + "permission denied, although user \"ann\" is in the group \"uucp\" that owns it. Ask the "
                  "administrator to check the device's access rules.";
    QTest::newRow("only the owner may use it")
        << SerialError::Permission << true << false << "root" << false << false << false
        << head + "permission denied. Only its owner may use it; ask the administrator for read and write access.";
    // Permission with accessible set reads as a lock held by another program.
    QTest::newRow("locked by another program")
        << SerialError::Permission << true << true << "dialout" << true << true << true
        << head + "another program is using it (the port is locked).";
    // An empty group name gives the plain access-denied text with no group advice.
    QTest::newRow("refused where there are no groups")
        << SerialError::Permission << true << false << "" << false << false << false
        << head + "access is denied. Another program may have it open.";
    QTest::newRow("gone") << SerialError::NotFound << false << false << "" << false << false << false
                          << head + "there is no such device. Check that the programmer board is plugged in.";
    QTest::newRow("already open") << SerialError::Busy << true << true << "dialout" << true << true << true
                                  << head + "it is already open in another program.";
    // For Io the system's own error string is appended after the head unchanged.
    QTest::newRow("device failure") << SerialError::Io << true << true << "dialout" << true << true << true
                                    << head + "Input/output error";
}

void TestSerialErrors::texts()
{
    QFETCH(SerialError, error);
    DeviceAccess a;
    QFETCH(bool, exists);
    QFETCH(bool, accessible);
    QFETCH(QString, group);
    QFETCH(bool, group_may_use);
    QFETCH(bool, in_group_now);
    QFETCH(bool, listed);
    QFETCH(QString, text);
    a.exists = exists;
    a.accessible = accessible;
    a.owner_group = group;
    a.group_may_use = group_may_use;
    // The same fixed user name appears in each row's expected text.
    a.user = "ann";
    a.in_group_now = in_group_now;
    a.listed_in_group = listed;
    // The last argument is the system error string; only the Io row uses it.
    QCOMPARE(serial_error_text("/dev/ttyUSB0", error, a, "Input/output error"), text);
}

void TestSerialErrors::access_of_a_device_file()
{
#ifndef Q_OS_UNIX
    QSKIP("device files and groups are a Unix matter");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath("ttyTest");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Read and write for owner and group only, so group_may_use must come out true.
    QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));

    const DeviceAccess a = device_access(path);
    QVERIFY(a.exists);
    QVERIFY(a.accessible);
    QVERIFY(a.group_may_use);
    // A freshly created file takes the process's effective group, which the test compares against
    // getegid().
    QVERIFY(a.in_group_now); // a file we made belongs to our own group
    const group* g = getgrgid(getegid());
    QVERIFY(g);
    QCOMPARE(a.owner_group, QString::fromLocal8Bit(g->gr_name));
    QVERIFY(!a.user.isEmpty());

    // A path that does not exist gives exists false.
    QVERIFY(!device_access(dir.filePath("absent")).exists);
#endif
}

QTEST_APPLESS_MAIN(TestSerialErrors)
#include "tst_serial_errors.moc"
