/*
 * Checks reading and writing table files, and the window caption that names the open file. Tests
 * write bytes into a temporary folder with write_file, then load them with load_table_file and
 * check its status, its message and whether it carries a table. save_table_file reports success
 * with an empty string. The model text at 0x7E0 decides whether a file is accepted, and with_model
 * plants it in an image before the file is written.
 */
#include "table/factory.h"
#include "table/table_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace meridia;

namespace {
// Copies the table's whole 4096-byte image, as it would sit in a file.
QByteArray image_bytes(const PagerTable& t)
{
    return QByteArray(reinterpret_cast<const char*>(t.bytes().data()), PagerTable::size);
}

// A QVERIFY failure returns from this helper only: the write is skipped, the test is marked
// failed, and the caller goes on.
void write_file(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Overwrites bytes 0x7E0-0x7EB with the first twelve characters of text; no terminator is written,
// so text must hold at least twelve characters and data must reach 0x7EC.
QByteArray with_model(QByteArray data, const char* text)
{
    for (int i = 0; i < 12; ++i)
        data[0x7E0 + i] = text[i];
    return data;
}
} // namespace

class TestTableFile : public QObject {
    Q_OBJECT
private slots:
    void save_and_reopen_reproduces_every_byte();
    void model_and_version_checks_data();
    void model_and_version_checks();
    void short_and_long_files();
    void missing_file();
    void failed_save_keeps_old_file();
    void caption_rules_data();
    void caption_rules();
};

void TestTableFile::save_and_reopen_reproduces_every_byte()
{
    QTemporaryDir dir;
    PagerTable t = build_factory_table();
    // Writes i * 13 cut to eight bits into every seventh byte, e.g. byte 21 gets 273 & 0xFF =
    // 0x11. 0x7E0 is 2016 = 7 * 288, so the loop also hits the model text, which the next loop
    // writes back.
    for (int i = 0; i < PagerTable::size; i += 7)
        t.set(i, static_cast<uint8_t>(i * 13));
    for (int i = 0; i < 12; ++i) // keep it a table of ours
        t.set(0x7E0 + i, static_cast<uint8_t>(model_text[i]));
    const QString path = dir.filePath("a.tbl");
    QCOMPARE(save_table_file(path, t), QString());
    QCOMPARE(QFileInfo(path).size(), 4096);
    // The loaded table is compared whole with the saved one, so all 4096 bytes must come back.
    const auto loaded = load_table_file(path);
    QCOMPARE(int(loaded.status), int(TableFileLoad::Status::Ok));
    QVERIFY(*loaded.table == t);
}

// Versions are compared as numbers from 05.15 up, so 05.14 is refused as old while 12.34 passes; a
// different prefix, a missing blank or letters in the version give a wrong format.
void TestTableFile::model_and_version_checks_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // %1 stands for the path
    QTest::newRow("ours") << "KIMBE V06.00" << int(TableFileLoad::Status::Ok) << "";
    QTest::newRow("oldest accepted") << "KIMBE V05.15" << int(TableFileLoad::Status::Ok) << "";
    QTest::newRow("too old") << "KIMBE V05.14" << int(TableFileLoad::Status::OldVersion)
                             << "The table version can not be less than 5.15! It is version 05.14, the file will discard !";
    QTest::newRow("newer") << "KIMBE V12.34" << int(TableFileLoad::Status::Ok) << "";
    QTest::newRow("other family") << "ZORRO V06.00" << int(TableFileLoad::Status::WrongFormat)
                                  << "The [%1] is not correct format, the file will discard !";
    QTest::newRow("family without blank") << "KIMBEXV06.00" << int(TableFileLoad::Status::WrongFormat)
                                          << "The [%1] is not correct format, the file will discard !";
    QTest::newRow("letters for version") << "KIMBE VAB.CD" << int(TableFileLoad::Status::WrongFormat)
                                         << "The [%1] is not correct format, the file will discard !";
}

void TestTableFile::model_and_version_checks()
{
    QFETCH(QString, model);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.tbl");
    write_file(path, with_model(image_bytes(build_factory_table()), model.toLatin1().constData()));
    const auto loaded = load_table_file(path);
    QCOMPARE(int(loaded.status), status);
    // A table comes back only with status Ok; %1 in the expected message is replaced with the
    // temporary path.
    QCOMPARE(loaded.table.has_value(), status == int(TableFileLoad::Status::Ok));
    QCOMPARE(loaded.message, message.contains("%1") ? message.arg(path) : message);
}

void TestTableFile::short_and_long_files()
{
    QTemporaryDir dir;
    // Just long enough to carry the model text: the rest reads as zeros.
    QByteArray data = with_model(QByteArray(0x7EC, char(0x11)), "KIMBE V06.00");
    write_file(dir.filePath("short.tbl"), data);
    auto loaded = load_table_file(dir.filePath("short.tbl"));
    QCOMPARE(int(loaded.status), int(TableFileLoad::Status::Ok));
    // 0x7EC bytes end at 0x7EB, which holds the last model character '0'; from 0x7EC on, the
    // loader fills with zeros, not 0xFF.
    QCOMPARE(int(loaded.table->at(0x7EB)), int('0'));
    QCOMPARE(int(loaded.table->at(0x7EC)), 0);
    QCOMPARE(int(loaded.table->at(0xFFF)), 0);

    // One byte short of the model text: refused as a foreign file.
    write_file(dir.filePath("shorter.tbl"), data.left(0x7EB));
    QCOMPARE(int(load_table_file(dir.filePath("shorter.tbl")).status), int(TableFileLoad::Status::WrongFormat));

    // An empty file can't hold the model text either and is refused the same way.
    write_file(dir.filePath("empty.tbl"), {});
    QCOMPARE(int(load_table_file(dir.filePath("empty.tbl")).status), int(TableFileLoad::Status::WrongFormat));

    // Bytes beyond the table are ignored.
    QByteArray big = with_model(QByteArray(8192, char(0x22)), "KIMBE V06.00");
    write_file(dir.filePath("long.tbl"), big);
    loaded = load_table_file(dir.filePath("long.tbl"));
    QCOMPARE(int(loaded.status), int(TableFileLoad::Status::Ok));
    // Only the first 4096 of the 8192 bytes are used, so 0xFFF reads the 0x22 written there.
    QCOMPARE(int(loaded.table->at(0xFFF)), 0x22);
}

void TestTableFile::missing_file()
{
    const auto loaded = load_table_file("/nonexistent/dir/x.tbl");
    QCOMPARE(int(loaded.status), int(TableFileLoad::Status::Missing));
    QCOMPARE(loaded.message, QString("This file is not exit!"));
}

void TestTableFile::failed_save_keeps_old_file()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.tbl");
    write_file(path, "old contents");
    // A folder that takes no new file makes the save fail before anything
    // is committed. Root ignores permissions; the immutable flag stops it too.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // An exit code of 0 means chattr set the flag, which must then be cleared again before the
    // folder can be changed back.
    const bool immutable = QProcess::execute("chattr", {"+i", dir.path()}) == 0;
    const QString error = save_table_file(path, build_factory_table());
    if (immutable)
        QProcess::execute("chattr", {"-i", dir.path()});
    // Write permission is restored before any check can return, so QTemporaryDir can remove the
    // folder.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // If the save still succeeded, the folder could not be made to refuse it, so the test is
    // skipped rather than failed.
    if (error.isEmpty())
        QSKIP("no way to make the folder refuse a new file here");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old contents"));
}

void TestTableFile::caption_rules_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    // caption_with_file appends " - [path]" to a caption with no file, and replaces everything
    // from an existing " - [" on; the bracket row shows that a '[' inside the old path does not
    // stop the whole old suffix being replaced.
    QTest::newRow("first file") << "Meridia Pro USB V9.1 SW V6.0" << "Meridia Pro USB V9.1 SW V6.0 - [/t/b.tbl]";
    QTest::newRow("second file") << "Meridia Pro USB V9.1 SW V6.0 - [/t/a.tbl]"
                                 << "Meridia Pro USB V9.1 SW V6.0 - [/t/b.tbl]";
    QTest::newRow("bracket in old path") << "X - [/t/[old].tbl]" << "X - [/t/b.tbl]";
}

void TestTableFile::caption_rules()
{
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    QCOMPARE(caption_with_file(caption, "/t/b.tbl"), expected);
}

QTEST_APPLESS_MAIN(TestTableFile)
#include "tst_table_file.moc"
