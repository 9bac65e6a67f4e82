// The table commands run in-process as a shell would run them: their files,
// what they print, their questions and their exit status.
#include "cli_fixture.h"
#include "cli/cli_tables.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/table_diff.h"
#include "cli/table_json.h"
#include "editors/capcode_rows.h"
#include "editors/prompts.h"
#include "table/factory.h"
#include "link/link_stack.h"
#include "table/table_file.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace meridia;
using namespace meridia::cli;
using namespace meridia::testing;

namespace {

// Copies the table's bytes into a QByteArray of exactly PagerTable::size bytes, so the result
// compares directly with what read_file returns for a table file written by the CLI.
QByteArray bytes_of(const PagerTable& t)
{
    return QByteArray(reinterpret_cast<const char*>(t.bytes().data()), PagerTable::size);
}

// Creates or truncates the file and writes the bytes; the QFile closes when it leaves scope. A
// failed open makes QVERIFY record the failure and return from this helper only, so the calling
// test goes on to its next check.
void write_file(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Starts from the factory table and overwrites the 12 bytes from 0x7E0 with the first 12
// characters of text, which must hold at least 12; the terminating NUL is not written. "KIMBE
// V05.10" is exactly 12 characters, and the diff rows below show that the model text starts at
// 0x7E0.
PagerTable with_model(const char* text)
{
    PagerTable t = build_factory_table();
    for (int i = 0; i < 12; ++i)
        t.set(0x7E0 + i, uint8_t(text[i]));
    return t;
}

} // namespace

// Each slot runs the CLI in-process through run and checks its exit status, what it prints to out
// and err, and the files it leaves in a temporary directory made fresh for each test function.
class TestCliCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void new_writes_the_start_up_table();
    void output_file_is_replaced_only_on_yes_data();
    void output_file_is_replaced_only_on_yes();
    void bad_usage_and_unreadable_files_data();
    void bad_usage_and_unreadable_files();
    void help_and_version();
    void help_text_as_documented();
    void command_table_drives_help_and_refusals();
    void show_lists_every_field_by_caption();
    void edit_through_json_files();
    void refused_import_writes_nothing();
    void diff_names_fields_then_raw_bytes_data();
    void diff_names_fields_then_raw_bytes();
    void the_cable_on_a_simulated_pager();

private:
    // Resolves a name inside the current temporary directory; valid only after init has created
    // dir_.
    QString path(const QString& name) const { return dir_->filePath(name); }
    // Replaced by init before every test function, so files from one test never reach the next;
    // destroying the previous QTemporaryDir removes its directory.
    std::unique_ptr<QTemporaryDir> dir_;
};

// Qt runs init before each test function and again before each data row, so every row starts with
// an empty directory.
void TestCliCommands::init() { dir_ = std::make_unique<QTemporaryDir>(); }

void TestCliCommands::new_writes_the_start_up_table()
{
    // Runs the command in-process with only the output path, so it has no --yes, no typed answers
    // and no terminal; the path does not exist yet, so no overwrite question arises.
    const Result r = run({"new", path("new.tbl")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
    // The new file must be the factory table byte for byte, the same bytes build_factory_table
    // gives, so "new" adds and drops nothing.
    QCOMPARE(read_file(path("new.tbl")), bytes_of(build_factory_table()));
}

void TestCliCommands::output_file_is_replaced_only_on_yes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("tty");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("nobody to ask") << QStringList() << false << QStringList() << false;
    QTest::newRow("--yes") << QStringList{"--yes"} << false << QStringList() << true;
    QTest::newRow("asked, y") << QStringList() << true << QStringList{"y"} << true;
    QTest::newRow("asked, Enter") << QStringList() << true << QStringList{""} << false;
}

void TestCliCommands::output_file_is_replaced_only_on_yes()
{
    QFETCH(QStringList, options);
    QFETCH(bool, tty);
    QFETCH(QStringList, typed);
    QFETCH(bool, replaced);
    // A three-byte file "old" stands where the command will write, so it has to ask before
    // replacing it.
    write_file(path("out.tbl"), "old");
    // run takes the arguments, then the lines typed, then whether a terminal is present; tty
    // decides whether the typed lines are read at all.
    const Result r = run(QStringList{"new", path("out.tbl")} + options, typed, tty);
    // A refused overwrite exits with 1, not with the usage status 2, because the command line
    // itself was valid.
    QCOMPARE(r.status, replaced ? 0 : 1);
    // The question is printed to err in every row, including --yes and the no-terminal case,
    // before the answer is decided.
    QVERIFY(r.err.startsWith(path("out.tbl") + ": This file is arealy exist ! \nAre you sure overwrite this file?\n"));
    // The old content survives exactly when the file was not replaced.
    QCOMPARE(read_file(path("out.tbl")) == "old", !replaced);
}

void TestCliCommands::bad_usage_and_unreadable_files_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err"); // its first line

    // Usage mistakes and files that cannot be read exit with 2; only a file that is read and then
    // refused (another format, too old a version) exits with 1.
    QTest::newRow("no command") << QStringList() << 2 << "meridia-cli: no command given";
    QTest::newRow("unknown command") << QStringList{"flash"} << 2 << "meridia-cli: unknown command \"flash\"";
    QTest::newRow("file missing") << QStringList{"show"} << 2 << "meridia-cli: \"show\" takes TABLE.tbl";
    QTest::newRow("file too many") << QStringList{"diff", "a", "b", "c"} << 2 << "meridia-cli: \"diff\" takes A.tbl B.tbl";
    QTest::newRow("option of another command") << QStringList{"show", "a.tbl", "--batch"} << 2
                                               << "meridia-cli: \"show\" does not take --batch";
    QTest::newRow("unknown option") << QStringList{"new", "a.tbl", "--fast"} << 2 << "meridia-cli: unknown option --fast";
    QTest::newRow("option without its value") << QStringList{"read", "a.tbl", "--port"} << 2
                                              << "meridia-cli: --port needs a value";
    QTest::newRow("count without batch") << QStringList{"write", "a.tbl", "--count", "3"} << 2
                                         << "meridia-cli: --count goes with --batch";
    QTest::newRow("count of no pagers") << QStringList{"write", "a.tbl", "--batch", "--count=0"} << 2
                                        << "meridia-cli: --count needs a number of pagers, 1 or more, not \"0\"";
    QTest::newRow("table file missing") << QStringList{"show", "@/missing.tbl"} << 2
                                        << "@/missing.tbl: This file is not exit!";
    // Reading the directory itself fails; only the message's start is fixed, because the reason
    // after the colon comes from the system.
    QTest::newRow("table file a folder") << QStringList{"show", "@"} << 2 << "Cannot read [@]: ";
    // other.tbl is 4096 bytes of 'x', readable but not a table, so it is refused with status 1
    // rather than 2.
    QTest::newRow("table file of another format") << QStringList{"show", "@/other.tbl"} << 1
                                                  << "The [@/other.tbl] is not correct format, the file will discard !";
    // old.tbl is the factory table with its model text set to "KIMBE V05.10", and the refusal
    // reports that as version 05.10; new.tbl, listed first, is the unchanged factory table.
    QTest::newRow("table file too old")
        << QStringList{"diff", "@/new.tbl", "@/old.tbl"} << 1
        << "@/old.tbl: The table version can not be less than 5.15! It is version 05.10, the file will discard !";
    // --link accepts only usb or lpt; the next rows pair each link-specific option with the wrong
    // link.
    QTest::newRow("link of no kind") << QStringList{"firmware", "--link", "serial"} << 2
                                     << "meridia-cli: --link takes usb or lpt, not \"serial\"";
    QTest::newRow("cable option on the board") << QStringList{"firmware", "--link=usb", "--parport", "/dev/parport0"} << 2
                                               << "meridia-cli: --parport goes with --link lpt";
    // "LPT" in capitals is accepted as the cable link: the refusal concerns --port, not the --link
    // value.
    QTest::newRow("board port on the cable") << QStringList{"read", "a.tbl", "--link", "LPT", "--port", "ttyS0"} << 2
                                             << "meridia-cli: --port goes with --link usb (the cable is looked for on "
                                                "the parallel ports)";
    QTest::newRow("bit delay of no time") << QStringList{"firmware", "--link", "lpt", "--bit-delay", "0"} << 2
                                          << "meridia-cli: --bit-delay needs a number of microseconds, 1 or more, not "
                                             "\"0\"";
    QTest::newRow("password check without the guard") << QStringList{"verify", "a.tbl", "--password-check"} << 2
                                                      << "meridia-cli: --password-check needs --pager-guard (the "
                                                         "password is checked on a guarded transfer)";
    // A port must be a serial device: new.tbl is a regular file and "@" a folder, and both are
    // refused with status 2.
    QTest::newRow("port that is a file") << QStringList{"firmware", "--port", "@/new.tbl"} << 2
                                         << "meridia-cli: @/new.tbl is not a serial device";
    QTest::newRow("port that is a folder") << QStringList{"ports", "--port", "@"} << 2
                                           << "meridia-cli: @ is not a serial device";
    // Both import rows name out.tbl as output; the test checks after every row that no such file
    // was made.
    QTest::newRow("JSON file missing") << QStringList{"import", "@/missing.json", "@/out.tbl"} << 2
                                       << "meridia-cli: @/missing.json: there is no such file";
    QTest::newRow("JSON file no JSON") << QStringList{"import", "@/other.tbl", "@/out.tbl"} << 2
                                       << "meridia-cli: @/other.tbl: not JSON: ";
}

void TestCliCommands::bad_usage_and_unreadable_files()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, err);
    // Every row finds three files: a current table, a table whose model text says version 05.10,
    // and 4096 bytes of 'x' that are in no table format.
    write_file(path("new.tbl"), bytes_of(build_factory_table()));
    write_file(path("old.tbl"), bytes_of(with_model("KIMBE V05.10")));
    write_file(path("other.tbl"), QByteArray(4096, 'x'));
    const QString here = dir_->path();
    // Rows name files through '@', which becomes the directory only known at run time.
    for (QString& a : args)
        a.replace(QLatin1Char('@'), here);
    err.replace(QLatin1Char('@'), here);

    const Result r = run(args);
    QCOMPARE(r.status, status);
    // Only the start is compared, since some messages continue with a reason from the system; the
    // whole of err is printed when the check fails.
    QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
    // No row, not even the import rows, may leave the output file behind.
    QVERIFY(!QFile::exists(path("out.tbl")));
}

void TestCliCommands::help_and_version()
{
    const Result help = run({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith("Usage: meridia-cli COMMAND"));
    // --version is honoured even after a command and exits 0 before the command asks for its file.
    const Result version = run({"show", "--version"});
    QCOMPARE(version.status, 0);
    QVERIFY(version.out.startsWith("meridia-cli "));
}

// The help a user reads, word for word and column for column: the layout
// comes from the tables of commands and options.
void TestCliCommands::help_text_as_documented()
{
    // The expected text fills %1 with the default link mode in lower case, so the check follows
    // whatever default_link_kind returns for this build.
    const QString expected = QStringLiteral(
        "Usage: meridia-cli COMMAND [FILES] [OPTIONS]\n"
        "\n"
        "Tables:\n"
        "  new OUT.tbl                  the factory table, as the editor starts with it\n"
        "  show TABLE.tbl [--json]      every field the editors show, by its caption, with its value\n"
        "  export TABLE.tbl OUT.json    the table as JSON (what show --json prints)\n"
        "  import IN.json OUT.tbl       JSON back to a table; edited fields are stored by the editors' rules\n"
        "  diff A.tbl B.tbl             changed fields (old -> new), then the bytes no field shows\n"
        "\n"
        "Programmer board:\n"
        "  ports [--probe]              the serial device map (the parallel ports with --link lpt);\n"
        "                               --probe asks each port for a board (or the cable)\n"
        "  read OUT.tbl                 read the pager into a table file\n"
        "  write TABLE.tbl              write the table into the pager, then verify it\n"
        "        [--batch [--count N]]  one pager after another, the first capcode increased after each\n"
        "        [--save]               keep the table as written (and, in a batch, the next capcode) in TABLE.tbl\n"
        "        [--journal FILE]       a CSV line per pager: time, first capcode, result, SHA-256 of the table\n"
        "        [--allow-repeat]       write a capcode the journal or the ledger already has as written\n"
        "        [--batch --order FILE] program the order's capcodes, each once (one a line, \"capcode,label\")\n"
        "        [--backup DIR]         read each pager first and keep it as DIR/YYYYMMDD-HHMMSS-CAPCODE.tbl;\n"
        "                               without that copy the pager is not written\n"
        "  verify TABLE.tbl             compare the pager with the table\n"
        "  firmware                     the pager's firmware version\n"
        "  read, write, verify, firmware [--ledger L [--bench NAME]]\n"
        "                               record the transfer in the ledger L: a SQLite file, or\n"
        "                               postgresql://[user[:password]@][host][:port]/dbname[?host=/socket/dir];\n"
        "                               a batch reserves each first capcode there, so no two benches write one\n"
        "\n"
        "Ledger:\n"
        "  ledger L [--capcode N] [--json | --csv]   the records, oldest first; with N, those that name it\n"
        "  ledger L --order FILE [--json | --csv]    each capcode of the order: done, failed or open\n"
        "\n"
        "Options:\n"
        "  --link usb|lpt               the programmer board (usb) or the parallel-port cable (lpt); default %1\n"
        "  --simulate                   a virtual board in this program (with --link lpt, a simulated pager\n"
        "                               at the cable's end), for trying every command without hardware\n"
        "  --parport DEVICE             (lpt) the cable's port device, /dev/parport0; given again, the next\n"
        "                               address (0x378, 0x278, 0x3BC)\n"
        "  --bit-delay US               (lpt) the wait after each line change of the cable, in microseconds\n"
        "  --port P                     the board's port: /dev/ttyUSB0, ttyUSB0, a pseudo-terminal, or COMn\n"
        "                               (without it every port of the device map is tried)\n"
        "  --pager-guard                check the pager's identity before a write and keep its contrast\n"
        "  --password-check             with --pager-guard: ask for the pager's password first\n"
        "  --password TEXT              that password (otherwise asked for on a terminal)\n"
        "  --trace FILE                 every byte sent and received, with times in milliseconds\n"
        "  --yes                        answer Yes to every question (without it, No unless a terminal asks)\n"
        "  --help, --version\n"
        "\n"
        "Exit status: 0 success; 1 a transfer failed, a check refused, a verify differed or diff found\n"
        "differences; 2 bad usage or an unreadable file.\n")
        .arg(link_mode_text(default_link_kind()).toLower());
    // The help goes to out and nothing to err, and exits 0.
    const Result help = run({"--help"});
    QCOMPARE(help.out, expected);
    QCOMPARE(help.err, QString());
    // "COMMAND --help" shows the same.
    QCOMPARE(run({"write", "--help"}).out, expected);
}

// Every command of the table is listed in the help and takes exactly the
// options it lists: any other is refused with the same words and status,
// and one it lists gets past that check (to the count of its files, which
// is one too many here so that nothing runs). The options its help names
// are among them.
void TestCliCommands::command_table_drives_help_and_refusals()
{
    // Each command name must open a help line, after a newline and two spaces, and be followed by
    // a space, a newline or a comma; the comma case matches the shared "read, write, verify,
    // firmware" line.
    const QString help = run({"--help"}).out;
    for (const CliCommand& c : cli_commands()) {
        QVERIFY2(QRegularExpression(QStringLiteral("\\n  ") + QRegularExpression::escape(c.name) + QStringLiteral("[ \\n,]"))
                     .match(help)
                     .hasMatch(),
                 qPrintable(c.name));
        for (const CliOption& o : cli_options()) {
            // Options marked every_command are skipped here, since no command refuses them.
            if (o.every_command)
                continue;
            // c.files lists the files the command takes; one more makes every accepted option fail
            // later at the count of files, so no command reaches a board or writes a file.
            QStringList args = QStringList{c.name} + c.files + QStringList{"one-file-too-many", o.name};
            // An option that takes a value gets one its own check accepts: "usb" for --link, "1"
            // for the rest, since the numeric ones need 1 or more.
            if (o.takes_value)
                args << (o.name == "--link" ? "usb" : "1");
            const Result r = run(args);
            QCOMPARE(r.status, 2);
            // An option the command lists must get past the option check and fail at the count of
            // files ("takes ..."); any other must fail with the exact refusal line.
            const QString expected = c.options.contains(o.name)
                                         ? QStringLiteral("meridia-cli: \"%1\" takes ").arg(c.name)
                                         : QStringLiteral("meridia-cli: \"%1\" does not take %2\n").arg(c.name, o.name);
            QVERIFY2(r.err.startsWith(expected), qPrintable(args.join(' ') + ": " + r.err));
        }
    }
    // Every option in the forms of a command's help is one it takes.
    const QRegularExpression option_word(QStringLiteral("--[a-z-]+"));
    // Every "--word" in a help row's form must name a known option, and running the command with
    // it must again reach the file-count error rather than a refusal.
    for (const CliCommand& c : cli_commands()) {
        for (const HelpRow& row : c.help) {
            for (const auto& m : option_word.globalMatch(row.form)) {
                const CliOption* o = find_option(m.captured());
                QVERIFY2(o, qPrintable(m.captured()));
                QStringList args = QStringList{c.name} + c.files + QStringList{"one-file-too-many", o->name};
                if (o->takes_value)
                    args << (o->name == "--link" ? "usb" : "1");
                const QString err = run(args).err;
                QVERIFY2(err.startsWith(QStringLiteral("meridia-cli: \"%1\" takes ").arg(c.name)),
                         qPrintable(args.join(' ') + ": " + err));
            }
        }
    }
    // The file-count errors are exact: ledger takes one file and firmware none, and each is
    // followed by the line pointing to --help.
    QCOMPARE(run({"ledger", "a", "b"}).err,
             QString("meridia-cli: \"ledger\" takes LEDGER\nTry \"meridia-cli --help\".\n"));
    QCOMPARE(run({"firmware", "a"}).err,
             QString("meridia-cli: \"firmware\" takes no file\nTry \"meridia-cli --help\".\n"));
}

void TestCliCommands::show_lists_every_field_by_caption()
{
    // Makes a factory table to show; its status is checked in the test above.
    run({"new", path("t.tbl")});
    const Result shown = run({"show", path("t.tbl")});
    QCOMPARE(shown.status, 0);
    // Each line is looked for as a substring, at least one from each section; some are only
    // prefixes, since their values are not fixed here.
    for (const char* line : {"[Freq. & Codes]\n", "  Frequency Range: 130-180MHz\n", "  Cap #01: 1234567\n",
                             "  Cap #02 Alert: Beep\n", "[Alerts & Status]\n", "  Read Time Out: 8 sec\n",
                             "  Vibrate & Alert At Priority: ", "  Set Time Off: on\n", "  R/W Password: \"418503\"\n",
                             "[Prompts Edit]\n", "  NO PAGES ------->: \"     NO PAGES\"\n", "[Source Prompts]\n",
                             "  Capcode #1 prompt: \"        < 1 >\"\n", "[Music & Tone]\n", "  Manual Write: off\n",
                             "  Reminder melody: "})
        QVERIFY2(shown.out.contains(QString::fromLatin1(line)), line);

    const Result json = run({"show", path("t.tbl"), "--json"});
    QCOMPARE(json.status, 0);
    // show --json prints exactly what export_table_json gives for the factory table, compared as
    // UTF-8 bytes.
    QCOMPARE(json.out.toUtf8(), export_table_json(build_factory_table()));
}

void TestCliCommands::edit_through_json_files()
{
    QCOMPARE(run({"new", path("a.tbl")}).status, 0);
    QCOMPARE(run({"export", path("a.tbl"), path("a.json")}).status, 0);
    QJsonObject doc = QJsonDocument::fromJson(read_file(path("a.json"))).object();
    // Qt's JSON objects are values, so the edited inner object must be written back into each
    // parent in turn for the change to reach doc.
    QJsonObject options = doc["options"].toObject();
    QJsonObject status = options["alerts_status"].toObject();
    status["read_time_out"] = "14 sec";
    options["alerts_status"] = status;
    doc["options"] = options;
    write_file(path("b.json"), QJsonDocument(doc).toJson());

    // Importing the unchanged export must give back the original table byte for byte.
    QCOMPARE(run({"import", path("a.json"), path("same.tbl")}).status, 0);
    QCOMPARE(read_file(path("same.tbl")), read_file(path("a.tbl")));
    QCOMPARE(run({"import", path("b.json"), path("b.tbl")}).status, 0);

    // Identical tables print nothing and exit 0; the single edited field gives status 1 and one
    // line with its JSON path and old -> new values.
    const Result same = run({"diff", path("a.tbl"), path("same.tbl")});
    QCOMPARE(same.status, 0);
    QCOMPARE(same.out, QString());
    const Result changed = run({"diff", path("a.tbl"), path("b.tbl")});
    QCOMPARE(changed.status, 1);
    QCOMPARE(changed.out, "options.alerts_status.read_time_out: \"8 sec\" -> \"14 sec\"\n");
}

void TestCliCommands::refused_import_writes_nothing()
{
    // A JSON document holding only a frequency that the editors' rules refuse; the error names the
    // file and the field.
    write_file(path("f.json"), R"({"frequency": 1530030})");
    const Result r = run({"import", path("f.json"), path("f.tbl")});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, path("f.json") + ": frequency: Channel Spacing Error!\n");
    // The refusal happens before any output is written, so no table file appears.
    QVERIFY(!QFile::exists(path("f.tbl")));
}

void TestCliCommands::diff_names_fields_then_raw_bytes_data()
{
    QTest::addColumn<QList<int>>("addresses");
    QTest::addColumn<QByteArray>("values"); // one byte for each address
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("raw");

    // No field shows 0x3E0, so the one changed byte appears only as a raw line with a single
    // address.
    QTest::newRow("update flag") << QList<int>{0x3E0} << QByteArray("\x01") << "" << "  0x3E0: 00 -> 01\n";
    // Neighbouring changed addresses join into one range: 0x7FA-0x7FD as four bytes and
    // 0xFF9-0xFFA as two, each listed with its old and new bytes.
    QTest::newRow("firmware record and checksum")
        << QList<int>{0x7FA, 0x7FB, 0x7FC, 0x7FD, 0xFF9, 0xFFA} << QByteArray("\x3C\x96\x69\x2B\x12\x34") << ""
        << "  0x7FA-0x7FD: FF FF FF FF -> 3C 96 69 2B\n  0xFF9-0xFFA: FF FF -> 12 34\n";
    // In the factory table 0x123 holds a space behind a prompt's text, and changing it shows only
    // as a raw byte, not as a prompt change.
    QTest::newRow("filler behind a prompt's text") << QList<int>{0x123} << QByteArray("A") << ""
                                                    << "  0x123: 20 -> 41\n";
    // A byte inside the prompt text shows as the prompt's field, with its whole text before and
    // after, and no raw line.
    QTest::newRow("a prompt's character") << QList<int>{0x119} << QByteArray("X")
                                          << "prompts[box=1].text: \"     NO PAGES\" -> \"     NO XAGES\"\n" << "";
    QTest::newRow("the model text") << QList<int>{0x7E0} << QByteArray("X")
                                    << "model: \"KIMBE V06.00\" -> \"XIMBE V06.00\"\n" << "";
    // Both bytes are expected in the raw range only, with no field line.
    QTest::newRow("a switch and a byte beside it")
        << QList<int>{0x3B0, 0x3B1} << QByteArray("\x11\x22")
        << "" << "  0x3B0-0x3B1: 0E 08 -> 11 22\n";
}

void TestCliCommands::diff_names_fields_then_raw_bytes()
{
    QFETCH(QList<int>, addresses);
    QFETCH(QByteArray, values);
    QFETCH(QString, fields);
    QFETCH(QString, raw);
    const PagerTable a = build_factory_table();
    PagerTable b = a;
    // Values are applied in order, one byte for each address; values must be at least as long as
    // addresses.
    for (qsizetype i = 0; i < addresses.size(); ++i)
        b.set(addresses[i], uint8_t(values[i]));
    const TableDiff diff = diff_tables(a, b);
    // The raw part is introduced by "bytes no field shows:" and appears only when some raw byte
    // differs; field lines always come first.
    QCOMPARE(diff.text(), fields + (raw.isEmpty() ? QString() : "bytes no field shows:\n" + raw));
}

// --link lpt --simulate: the cable on a simulated pager's EEPROM, through
// the same commands as the board.
void TestCliCommands::the_cable_on_a_simulated_pager()
{
    // With the cable simulated, probing lists the first parallel port at 0x378 and reports that
    // the cable answers.
    const Result ports = run({"ports", "--link", "lpt", "--simulate", "--probe"});
    QCOMPARE(ports.status, 0);
    QVERIFY2(ports.out.startsWith("LPT1\tLPT port 0x378\tparallel port 0x378\tcable answers\n"), qPrintable(ports.out));

    PagerTable table = build_factory_table();
    // Fills 0x100 through 0x343 with letters cycling from 'a' by address mod 26, so the written
    // table differs from the factory table in many bytes.
    for (int a = 0x100; a <= 0x343; ++a)
        table.set(a, uint8_t('a' + a % 26));
    write_file(path("t.tbl"), bytes_of(table));
    // --bit-delay 1 uses the smallest wait the option accepts; the result message is printed to
    // err.
    const Result write = run({"write", path("t.tbl"), "--link", "lpt", "--simulate", "--bit-delay", "1"});
    QCOMPARE(write.err, QString("Verify Success!\n"));
    QCOMPARE(write.status, 0);

    const Result firmware = run({"firmware", "--link", "lpt", "--simulate", "--bit-delay", "1"});
    QCOMPARE(firmware.err, QString("The version is 6.0\n"));
    QCOMPARE(firmware.status, 0);

    // Every run has a fresh simulated pager: its table is not the one written above.
    const Result verify = run({"verify", path("t.tbl"), "--link", "lpt", "--simulate", "--bit-delay", "1"});
    // The verify runs against a fresh simulated pager, so it differs from the table and exits with
    // 1.
    QCOMPARE(verify.err, QString("Verify Error!\n"));
    QCOMPARE(verify.status, 1);

    const Result read = run({"read", path("r.tbl"), "--link", "lpt", "--simulate", "--bit-delay", "1"});
    QCOMPARE(read.err, QString("Read success!\n"));
    QCOMPARE(read.status, 0);
    // The read writes a table file of 4096 bytes.
    QCOMPARE(read_file(path("r.tbl")).size(), 4096);
}

QTEST_GUILESS_MAIN(TestCliCommands)
#include "tst_cli_commands.moc"
