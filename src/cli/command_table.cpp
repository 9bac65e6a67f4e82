// The commands of meridia-cli: what each takes, its help and its handler.
#include "cli_tables.h"
#include "command_run.h"

namespace meridia::cli {

namespace {

// The options of every transfer on the link.
QStringList link_options()
{
    // The link options that every transfer on the pager takes; ports takes only some of these,
    // listed by hand in board_commands, so a new link option reaches ports only if it is added
    // there too.
    return {QStringLiteral("--port"),     QStringLiteral("--pager-guard"), QStringLiteral("--password-check"),
            QStringLiteral("--password"), QStringLiteral("--trace"),       QStringLiteral("--link"),
            QStringLiteral("--simulate"), QStringLiteral("--parport"),     QStringLiteral("--bit-delay")};
}

// Every transfer may keep its record in a ledger.
const QString ledger_option = QStringLiteral("--ledger");

// Builds a transfer's option list: the link options, then the command's own, then --ledger and
// --bench. For example, transfer_options() for read gives the nine link options plus those two,
// eleven in all.
QStringList transfer_options(const QStringList& own = {})
{
    return link_options() + own + QStringList{ledger_option, QStringLiteral("--bench")};
}

// Each brace follows the CliCommand field order: the name, the files, the extra options, the help
// section, the help rows and the handler. Reordering the fields of CliCommand would break every
// initialiser here. The number of entries in the files list is the number of files the command
// expects.
QList<CliCommand> table_commands()
{
    using S = HelpSection;
    return {
        {QStringLiteral("new"), {QStringLiteral("OUT.tbl")}, {}, S::Tables,
         {{QStringLiteral("new OUT.tbl"), QStringLiteral("the factory table, as the editor starts with it")}}, run_new},
        {QStringLiteral("show"), {QStringLiteral("TABLE.tbl")}, {QStringLiteral("--json")}, S::Tables,
         {{QStringLiteral("show TABLE.tbl [--json]"),
           QStringLiteral("every field the editors show, by its caption, with its value")}},
         run_show},
        {QStringLiteral("export"), {QStringLiteral("TABLE.tbl"), QStringLiteral("OUT.json")}, {}, S::Tables,
         {{QStringLiteral("export TABLE.tbl OUT.json"), QStringLiteral("the table as JSON (what show --json prints)")}},
         run_export},
        {QStringLiteral("import"), {QStringLiteral("IN.json"), QStringLiteral("OUT.tbl")}, {}, S::Tables,
         {{QStringLiteral("import IN.json OUT.tbl"),
           QStringLiteral("JSON back to a table; edited fields are stored by the editors' rules")}},
         run_import},
        {QStringLiteral("diff"), {QStringLiteral("A.tbl"), QStringLiteral("B.tbl")}, {}, S::Tables,
         {{QStringLiteral("diff A.tbl B.tbl"), QStringLiteral("changed fields (old -> new), then the bytes no field shows")}},
         run_diff},
    };
}

QList<CliCommand> board_commands()
{
    using S = HelpSection;
    // The options that only write takes. transfer_options puts them between the link options and
    // --ledger/--bench. The help rows of write below explain each of them.
    const QStringList write_options = {QStringLiteral("--batch"),   QStringLiteral("--count"),
                                       QStringLiteral("--save"),    QStringLiteral("--journal"),
                                       QStringLiteral("--allow-repeat"), QStringLiteral("--order"),
                                       QStringLiteral("--backup")};
    // ports takes no file and, unlike the transfers, neither --ledger nor --bench. Its second help
    // row has no form, so its text continues the first row ("with --link lpt" ... "--probe asks
    // ...").
    return {
        {QStringLiteral("ports"),
         {},
         {QStringLiteral("--probe"), QStringLiteral("--port"), QStringLiteral("--trace"), QStringLiteral("--link"),
          QStringLiteral("--simulate"), QStringLiteral("--parport")},
         S::Board,
         {{QStringLiteral("ports [--probe]"), QStringLiteral("the serial device map (the parallel ports with --link lpt);")},
          {{}, QStringLiteral("--probe asks each port for a board (or the cable)")}},
         run_ports},
        {QStringLiteral("read"), {QStringLiteral("OUT.tbl")}, transfer_options(), S::Board,
         {{QStringLiteral("read OUT.tbl"), QStringLiteral("read the pager into a table file")}}, run_read},
        {QStringLiteral("write"),
         {QStringLiteral("TABLE.tbl")},
         transfer_options(write_options),
         S::Board,
         {{QStringLiteral("write TABLE.tbl"), QStringLiteral("write the table into the pager, then verify it")},
          {QStringLiteral("[--batch [--count N]]"),
           QStringLiteral("one pager after another, the first capcode increased after each")},
          {QStringLiteral("[--save]"),
           QStringLiteral("keep the table as written (and, in a batch, the next capcode) in TABLE.tbl")},
          {QStringLiteral("[--journal FILE]"),
           QStringLiteral("a CSV line per pager: time, first capcode, result, SHA-256 of the table")},
          {QStringLiteral("[--allow-repeat]"),
           QStringLiteral("write a capcode the journal or the ledger already has as written")},
          {QStringLiteral("[--batch --order FILE]"),
           QStringLiteral("program the order's capcodes, each once (one a line, \"capcode,label\")")},
          {QStringLiteral("[--backup DIR]"),
           QStringLiteral("read each pager first and keep it as DIR/YYYYMMDD-HHMMSS-CAPCODE.tbl;")},
          {{}, QStringLiteral("without that copy the pager is not written")}},
         run_write},
        {QStringLiteral("verify"), {QStringLiteral("TABLE.tbl")}, transfer_options(), S::Board,
         {{QStringLiteral("verify TABLE.tbl"), QStringLiteral("compare the pager with the table")}}, run_verify},
        {QStringLiteral("firmware"), {}, transfer_options(), S::Board,
         {{QStringLiteral("firmware"), QStringLiteral("the pager's firmware version")}}, run_firmware},
    };
}

// ledger reads a ledger file instead of the pager, so it takes no link options. Its --order
// reports each capcode's state rather than driving a batch, as it does for write.
QList<CliCommand> ledger_commands()
{
    return {
        {QStringLiteral("ledger"),
         {QStringLiteral("LEDGER")},
         {QStringLiteral("--capcode"), QStringLiteral("--json"), QStringLiteral("--csv"), QStringLiteral("--order")},
         HelpSection::Ledger,
         {{QStringLiteral("ledger L [--capcode N] [--json | --csv]"),
           QStringLiteral("the records, oldest first; with N, those that name it")},
          {QStringLiteral("ledger L --order FILE [--json | --csv]"),
           QStringLiteral("each capcode of the order: done, failed or open")}},
         run_ledger},
    };
}

} // namespace

// Built once, on the first call, in the order table, board, ledger; that order is also the order
// of the list. find_command hands out pointers into this static list, which stay valid for the
// life of the program because the list is never changed after it is built.
const QList<CliCommand>& cli_commands()
{
    static const QList<CliCommand> all = table_commands() + board_commands() + ledger_commands();
    return all;
}

// A linear, case-sensitive search over the commands (eleven of them). It returns null for an
// unknown name; run_cli calls through the result without a check because parse_args has already
// refused such names.
const CliCommand* find_command(const QString& name)
{
    for (const CliCommand& c : cli_commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

const QList<SharedOptionsHelp>& shared_options_help()
{
    // The single entry explains --ledger and --bench together. The header places it after the last
    // command taking --ledger, which in this table order is firmware (read, write, verify and
    // firmware take it; ledger does not).
    static const QList<SharedOptionsHelp> all = {
        {ledger_option,
         QStringLiteral("[--ledger L [--bench NAME]]"),
         {QStringLiteral("record the transfer in the ledger L: a SQLite file, or"),
          QStringLiteral("postgresql://[user[:password]@][host][:port]/dbname[?host=/socket/dir];"),
          QStringLiteral("a batch reserves each first capcode there, so no two benches write one")}},
    };
    return all;
}

} // namespace meridia::cli
