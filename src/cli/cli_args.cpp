#include "cli_args.h"

#include "link/link_stack.h"

#include <QHash>
#include <QSet>

namespace meridia::cli {

namespace {

struct CommandInfo {
    int files;
    QSet<QString> options;
};

const QSet<QString> link_options = {
    QStringLiteral("--port"),     QStringLiteral("--pager-guard"), QStringLiteral("--password-check"),
    QStringLiteral("--password"), QStringLiteral("--trace"),       QStringLiteral("--link"),
    QStringLiteral("--simulate"), QStringLiteral("--parport"),     QStringLiteral("--bit-delay"),
};

// Every transfer may keep its record in a ledger.
const QSet<QString> ledger_options = {QStringLiteral("--ledger"), QStringLiteral("--bench")};

const QHash<QString, CommandInfo>& commands()
{
    static const QHash<QString, CommandInfo> all = [] {
        const QString write_only[] = {QStringLiteral("--batch"), QStringLiteral("--count"), QStringLiteral("--save"),
                                      QStringLiteral("--journal"), QStringLiteral("--allow-repeat"),
                                      QStringLiteral("--order"), QStringLiteral("--backup")};
        QHash<QString, CommandInfo> c;
        c[QStringLiteral("new")] = {1, {}};
        c[QStringLiteral("show")] = {1, {QStringLiteral("--json")}};
        c[QStringLiteral("export")] = {2, {}};
        c[QStringLiteral("import")] = {2, {}};
        c[QStringLiteral("diff")] = {2, {}};
        c[QStringLiteral("ports")] = {0,
                                      {QStringLiteral("--probe"), QStringLiteral("--port"), QStringLiteral("--trace"),
                                       QStringLiteral("--link"), QStringLiteral("--simulate"), QStringLiteral("--parport")}};
        c[QStringLiteral("read")] = {1, link_options};
        c[QStringLiteral("write")] = {1, link_options};
        for (const QString& o : write_only)
            c[QStringLiteral("write")].options << o;
        c[QStringLiteral("verify")] = {1, link_options};
        c[QStringLiteral("firmware")] = {0, link_options};
        for (const char* transfer : {"read", "write", "verify", "firmware"})
            c[QLatin1String(transfer)].options.unite(ledger_options);
        c[QStringLiteral("ledger")] = {1, {QStringLiteral("--capcode"), QStringLiteral("--json"), QStringLiteral("--csv"),
                                           QStringLiteral("--order")}};
        return c;
    }();
    return all;
}

const QSet<QString> value_options = {
    QStringLiteral("--port"),    QStringLiteral("--password"), QStringLiteral("--trace"),  QStringLiteral("--count"),
    QStringLiteral("--journal"), QStringLiteral("--link"),     QStringLiteral("--parport"), QStringLiteral("--bit-delay"),
    QStringLiteral("--order"),   QStringLiteral("--ledger"),   QStringLiteral("--bench"),  QStringLiteral("--capcode"),
    QStringLiteral("--backup")};

// Options that belong to one link only.
QString link_mismatch(const CliArgs& a, const QStringList& given)
{
    const LinkKind kind = a.link.isEmpty() ? default_link_kind() : *link_kind_from(a.link);
    const QString usb_only = QStringLiteral("--port");
    const QStringList lpt_only = {QStringLiteral("--parport"), QStringLiteral("--bit-delay")};
    for (const QString& o : given) {
        if (kind == LinkKind::Lpt && o == usb_only)
            return QStringLiteral("%1 goes with --link usb (the cable is looked for on the parallel ports)").arg(o);
        if (kind == LinkKind::Usb && lpt_only.contains(o))
            return QStringLiteral("%1 goes with --link lpt").arg(o);
    }
    return {};
}

QString files_wanted(const QString& command, int n)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("new"), QStringLiteral("OUT.tbl")},      {QStringLiteral("show"), QStringLiteral("TABLE.tbl")},
        {QStringLiteral("export"), QStringLiteral("TABLE.tbl OUT.json")},
        {QStringLiteral("import"), QStringLiteral("IN.json OUT.tbl")}, {QStringLiteral("diff"), QStringLiteral("A.tbl B.tbl")},
        {QStringLiteral("read"), QStringLiteral("OUT.tbl")},    {QStringLiteral("write"), QStringLiteral("TABLE.tbl")},
        {QStringLiteral("verify"), QStringLiteral("TABLE.tbl")},  {QStringLiteral("ledger"), QStringLiteral("LEDGER")},
    };
    if (n == 0)
        return QStringLiteral("\"%1\" takes no file").arg(command);
    return QStringLiteral("\"%1\" takes %2").arg(command, names.value(command));
}

// The ledger's options that only make sense together.
QString ledger_usage(const CliArgs& a)
{
    if (!a.bench.isEmpty() && a.ledger.isEmpty())
        return QStringLiteral("--bench goes with --ledger");
    if (!a.order.isEmpty() && a.command == QLatin1String("write") && !a.batch)
        return QStringLiteral("--order goes with --batch");
    if (a.json && a.csv)
        return QStringLiteral("--json and --csv are two ways to list: give one");
    return {};
}

} // namespace

ParsedArgs parse_args(const QStringList& arguments)
{
    CliArgs a;
    QStringList given; // options in the order given, for the per-command check
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            if (a.command.isEmpty())
                a.command = arg;
            else
                a.files << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            // Everything after it is a file, even a name starting with "-".
            for (++i; i < arguments.size(); ++i) {
                if (a.command.isEmpty())
                    a.command = arguments[i];
                else
                    a.files << arguments[i];
            }
            break;
        }
        QString value;
        bool has_value = false;
        if (const qsizetype eq = arg.indexOf(QLatin1Char('=')); eq > 0) {
            value = arg.mid(eq + 1);
            arg = arg.left(eq);
            has_value = true;
        }
        if (arg == QLatin1String("-h"))
            arg = QStringLiteral("--help");
        if (value_options.contains(arg)) {
            if (!has_value) {
                if (i + 1 >= arguments.size())
                    return {std::nullopt, QStringLiteral("%1 needs a value").arg(arg)};
                value = arguments[++i];
            }
        } else if (has_value) {
            return {std::nullopt, QStringLiteral("%1 takes no value").arg(arg)};
        }

        const QHash<QString, bool CliArgs::*> flags = {
            {QStringLiteral("--help"), &CliArgs::help},
            {QStringLiteral("--version"), &CliArgs::version},
            {QStringLiteral("--pager-guard"), &CliArgs::pager_guard},
            {QStringLiteral("--password-check"), &CliArgs::password_check},
            {QStringLiteral("--json"), &CliArgs::json},
            {QStringLiteral("--probe"), &CliArgs::probe},
            {QStringLiteral("--yes"), &CliArgs::yes},
            {QStringLiteral("--batch"), &CliArgs::batch},
            {QStringLiteral("--save"), &CliArgs::save},
            {QStringLiteral("--allow-repeat"), &CliArgs::allow_repeat},
            {QStringLiteral("--simulate"), &CliArgs::simulate},
            {QStringLiteral("--csv"), &CliArgs::csv},
        };
        const QHash<QString, QString CliArgs::*> texts = {
            {QStringLiteral("--order"), &CliArgs::order},
            {QStringLiteral("--ledger"), &CliArgs::ledger},
            {QStringLiteral("--bench"), &CliArgs::bench},
        };
        if (const auto flag = flags.constFind(arg); flag != flags.constEnd()) {
            a.*(flag.value()) = true;
        } else if (const auto text = texts.constFind(arg); text != texts.constEnd()) {
            if (value.isEmpty())
                return {std::nullopt, QStringLiteral("%1 needs a value").arg(arg)};
            a.*(text.value()) = value;
        } else if (arg == QLatin1String("--capcode")) {
            bool ok = false;
            a.capcode = value.toLongLong(&ok);
            if (!ok || *a.capcode < 1)
                return {std::nullopt, QStringLiteral("--capcode needs a capcode, not \"%1\"").arg(value)};
        } else if (arg == QLatin1String("--port")) {
            a.port = value;
        } else if (arg == QLatin1String("--link")) {
            if (!link_kind_from(value))
                return {std::nullopt, QStringLiteral("--link takes usb or lpt, not \"%1\"").arg(value)};
            a.link = value.toLower();
        } else if (arg == QLatin1String("--parport")) {
            a.parports << value;
        } else if (arg == QLatin1String("--bit-delay")) {
            bool ok = false;
            const int us = value.toInt(&ok);
            if (!ok || us < 1)
                return {std::nullopt,
                        QStringLiteral("--bit-delay needs a number of microseconds, 1 or more, not \"%1\"").arg(value)};
            a.bit_delay_us = us;
        } else if (arg == QLatin1String("--password")) {
            a.password = value;
        } else if (arg == QLatin1String("--trace")) {
            a.trace = value;
        } else if (arg == QLatin1String("--journal")) {
            a.journal = value;
        } else if (arg == QLatin1String("--backup")) {
            a.backup = value;
        } else if (arg == QLatin1String("--count")) {
            bool ok = false;
            const int n = value.toInt(&ok);
            if (!ok || n < 1)
                return {std::nullopt, QStringLiteral("--count needs a number of pagers, 1 or more, not \"%1\"").arg(value)};
            a.count = n;
        } else {
            return {std::nullopt, QStringLiteral("unknown option %1").arg(arg)};
        }
        given << arg;
    }
    if (a.help || a.version)
        return {a, {}};

    if (a.command.isEmpty())
        return {std::nullopt, QStringLiteral("no command given")};
    const auto info = commands().constFind(a.command);
    if (info == commands().constEnd())
        return {std::nullopt, QStringLiteral("unknown command \"%1\"").arg(a.command)};
    for (const QString& o : given)
        if (o != QLatin1String("--yes") && !info->options.contains(o))
            return {std::nullopt, QStringLiteral("\"%1\" does not take %2").arg(a.command, o)};
    if (a.files.size() != info->files)
        return {std::nullopt, files_wanted(a.command, info->files)};
    if (const QString mismatch = link_mismatch(a, given); !mismatch.isEmpty())
        return {std::nullopt, mismatch};
    if (a.count && !a.batch)
        return {std::nullopt, QStringLiteral("--count goes with --batch")};
    if (a.password_check && !a.pager_guard)
        return {std::nullopt, QStringLiteral("--password-check needs --pager-guard (the password is checked on a "
                                             "guarded transfer)")};
    if (a.allow_repeat && a.journal.isEmpty() && a.ledger.isEmpty())
        return {std::nullopt, QStringLiteral("--allow-repeat goes with --journal or --ledger")};
    if (const QString why = ledger_usage(a); !why.isEmpty())
        return {std::nullopt, why};
    return {a, {}};
}

QString usage_text()
{
    return QStringLiteral(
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
}

} // namespace meridia::cli
