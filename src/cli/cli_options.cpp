// The options of meridia-cli: each one's name, value and help.
#include "cli_tables.h"

#include "link/link_stack.h"

namespace meridia::cli {

namespace {

using Store = std::function<QString(CliArgs&, const QString&)>;

// Builds an option that takes no value: its store sets the given bool member of CliArgs to true
// and never refuses. The braces fill CliOption in field order: the name, no short name,
// takes_value false, the store, every_command false, then the help rows.
CliOption flag(const char* name, bool CliArgs::*member, QList<HelpRow> help = {})
{
    return {QLatin1String(name), {}, false, [member](CliArgs& a, const QString&) {
                // Giving the same flag twice just sets it again; a repeated flag is not refused.
                a.*member = true;
                return QString();
            },
            false, std::move(help)};
}

CliOption valued(const char* name, Store store, QList<HelpRow> help = {})
{
    // With takes_value true, take_option in cli_args.cpp reads the value after "=" or from the
    // next argument before it calls the store.
    return {QLatin1String(name), {}, true, std::move(store), false, std::move(help)};
}

// A text kept as given, empty or not.
CliOption text(const char* name, QString CliArgs::*member, QList<HelpRow> help = {})
{
    // Any text is accepted as given.
    return valued(name, [member](CliArgs& a, const QString& v) {
        a.*member = v;
        return QString();
    }, std::move(help));
}

// A text that names something (a file, a ledger, a bench), so it is never empty.
CliOption name_text(const char* name, QString CliArgs::*member)
{
    // The option's name is copied into the lambda so that the refusal can name it.
    const QString option = QLatin1String(name);
    return valued(name, [member, option](CliArgs& a, const QString& v) {
        // "--ledger=" reaches this check with an empty value and is refused. A bare "--ledger" as
        // the last argument is refused earlier, by take_option.
        if (v.isEmpty())
            return QStringLiteral("%1 needs a value").arg(option);
        a.*member = v;
        return QString();
    });
}

QString store_link(CliArgs& a, const QString& v)
{
    // link_mismatch dereferences link_kind_from(a.link) without a check, so only a value that
    // link_kind_from accepted may reach a.link.
    if (!link_kind_from(v))
        return QStringLiteral("--link takes usb or lpt, not \"%1\"").arg(v);
    a.link = v.toLower();
    return {};
}

QString store_bit_delay(CliArgs& a, const QString& v)
{
    bool ok = false;
    // "abc" fails because ok is false, and "0" or "-3" fail the lower bound, so a stored delay is
    // always at least 1 microsecond.
    const int us = v.toInt(&ok);
    if (!ok || us < 1)
        return QStringLiteral("--bit-delay needs a number of microseconds, 1 or more, not \"%1\"").arg(v);
    a.bit_delay_us = us;
    return {};
}

QString store_count(CliArgs& a, const QString& v)
{
    bool ok = false;
    // The count stays nullopt unless the option is given; combination_misuse then refuses it
    // without --batch.
    const int n = v.toInt(&ok);
    if (!ok || n < 1)
        return QStringLiteral("--count needs a number of pagers, 1 or more, not \"%1\"").arg(v);
    a.count = n;
    return {};
}

QString store_capcode(CliArgs& a, const QString& v)
{
    bool ok = false;
    // The parsed value is stored before it is checked, but a refusal ends parse_args with no
    // CliArgs at all. For example, "--capcode 0" parses but is refused by the bound.
    a.capcode = v.toLongLong(&ok);
    if (!ok || *a.capcode < 1)
        return QStringLiteral("--capcode needs a capcode, not \"%1\"").arg(v);
    return {};
}

// With every_command set, command_misuse lets any command take the option. A short name such as
// "-h" becomes a second name that find_option matches.
CliOption for_every_command(CliOption o, const char* short_name = "")
{
    o.every_command = true;
    o.short_name = QLatin1String(short_name);
    return o;
}

// The options explained under "Options:" in --help, in the order shown
// there. "%1" in a text is the build's default link.
QList<CliOption> link_and_answer_options()
{
    // The help rows of these options are joined in this order under "Options:" by options_help.
    return {
        valued("--link", store_link,
               {{QStringLiteral("--link usb|lpt"),
                 QStringLiteral("the programmer board (usb) or the parallel-port cable (lpt); default %1")}}),
        flag("--simulate", &CliArgs::simulate,
             {{QStringLiteral("--simulate"),
               QStringLiteral("a virtual board in this program (with --link lpt, a simulated pager")},
              {{}, QStringLiteral("at the cable's end), for trying every command without hardware")}}),
        valued("--parport", [](CliArgs& a, const QString& v) {
            a.parports << v;
            return QString();
        }, {{QStringLiteral("--parport DEVICE"),
             QStringLiteral("(lpt) the cable's port device, /dev/parport0; given again, the next")},
            {{}, QStringLiteral("address (0x378, 0x278, 0x3BC)")}}),
        valued("--bit-delay", store_bit_delay,
               {{QStringLiteral("--bit-delay US"),
                 QStringLiteral("(lpt) the wait after each line change of the cable, in microseconds")}}),
        text("--port", &CliArgs::port,
             {{QStringLiteral("--port P"),
               QStringLiteral("the board's port: /dev/ttyUSB0, ttyUSB0, a pseudo-terminal, or COMn")},
              {{}, QStringLiteral("(without it every port of the device map is tried)")}}),
        flag("--pager-guard", &CliArgs::pager_guard,
             {{QStringLiteral("--pager-guard"),
               QStringLiteral("check the pager's identity before a write and keep its contrast")}}),
        flag("--password-check", &CliArgs::password_check,
             {{QStringLiteral("--password-check"), QStringLiteral("with --pager-guard: ask for the pager's password first")}}),
        valued("--password", [](CliArgs& a, const QString& v) {
            a.password = v;
            return QString();
        }, {{QStringLiteral("--password TEXT"), QStringLiteral("that password (otherwise asked for on a terminal)")}}),
        text("--trace", &CliArgs::trace,
             {{QStringLiteral("--trace FILE"), QStringLiteral("every byte sent and received, with times in milliseconds")}}),
        for_every_command(flag("--yes", &CliArgs::yes,
                               {{QStringLiteral("--yes"),
                                 QStringLiteral("answer Yes to every question (without it, No unless a terminal asks)")}})),
        for_every_command(flag("--help", &CliArgs::help, {{QStringLiteral("--help, --version"), {}}}), "-h"),
        for_every_command(flag("--version", &CliArgs::version)),
    };
}

// The options of single commands, which the commands' rows in --help explain.
QList<CliOption> command_options()
{
    // These options have no help rows of their own, so options_help adds nothing for them; their
    // text comes from the commands' rows.
    return {
        flag("--json", &CliArgs::json),
        flag("--probe", &CliArgs::probe),
        flag("--batch", &CliArgs::batch),
        valued("--count", store_count),
        flag("--save", &CliArgs::save),
        text("--journal", &CliArgs::journal),
        flag("--allow-repeat", &CliArgs::allow_repeat),
        name_text("--order", &CliArgs::order),
        text("--backup", &CliArgs::backup),
        name_text("--ledger", &CliArgs::ledger),
        name_text("--bench", &CliArgs::bench),
        valued("--capcode", store_capcode),
        flag("--csv", &CliArgs::csv),
    };
}

} // namespace

const QList<CliOption>& cli_options()
{
    // Built once, on the first call. find_option returns pointers into this list, and those
    // pointers stay valid because the list is never changed.
    static const QList<CliOption> all = link_and_answer_options() + command_options();
    return all;
}

const CliOption* find_option(const QString& name)
{
    // A linear search in which the first match wins. Options that have no short name are matched
    // by their long name only.
    for (const CliOption& o : cli_options())
        if (o.name == name || (!o.short_name.isEmpty() && o.short_name == name))
            return &o;
    // take_option reports nullptr as "unknown option". command_misuse dereferences the result only
    // for names that have already been stored in given.
    return nullptr;
}

} // namespace meridia::cli
