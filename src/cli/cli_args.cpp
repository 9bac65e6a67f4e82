#include "cli_args.h"
#include "cli_tables.h"

#include "link/link_stack.h"

namespace meridia::cli {

namespace {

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

// A word that is no option: the command, then its files.
void take_word(CliArgs& a, const QString& word)
{
    if (a.command.isEmpty())
        a.command = word;
    else
        a.files << word;
}

// The option at arguments[i], with its value after "=" or in the next
// argument (then i moves past it); its name goes to `given`. The refusal,
// or empty.
QString take_option(const QStringList& arguments, qsizetype& i, CliArgs& a, QStringList& given)
{
    QString name = arguments[i];
    QString value;
    bool has_value = false;
    if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq > 0) {
        value = name.mid(eq + 1);
        name = name.left(eq);
        has_value = true;
    }
    const CliOption* option = find_option(name);
    if (option)
        name = option->name;
    if (option && option->takes_value) {
        if (!has_value) {
            if (i + 1 >= arguments.size())
                return QStringLiteral("%1 needs a value").arg(name);
            value = arguments[++i];
        }
    } else if (has_value) {
        return QStringLiteral("%1 takes no value").arg(name);
    }
    if (!option)
        return QStringLiteral("unknown option %1").arg(name);
    if (const QString refused = option->store(a, value); !refused.isEmpty())
        return refused;
    given << name;
    return {};
}

QString files_wanted(const CliCommand& command)
{
    if (command.files.isEmpty())
        return QStringLiteral("\"%1\" takes no file").arg(command.name);
    return QStringLiteral("\"%1\" takes %2").arg(command.name, command.files.join(QLatin1Char(' ')));
}

// The command, the options it takes and its number of files.
QString command_misuse(const CliArgs& a, const QStringList& given)
{
    if (a.command.isEmpty())
        return QStringLiteral("no command given");
    const CliCommand* command = find_command(a.command);
    if (!command)
        return QStringLiteral("unknown command \"%1\"").arg(a.command);
    for (const QString& o : given)
        if (!find_option(o)->every_command && !command->options.contains(o))
            return QStringLiteral("\"%1\" does not take %2").arg(a.command, o);
    if (a.files.size() != command->files.size())
        return files_wanted(*command);
    return {};
}

// Options that go with others, or not with them.
QString combination_misuse(const CliArgs& a, const QStringList& given)
{
    if (const QString mismatch = link_mismatch(a, given); !mismatch.isEmpty())
        return mismatch;
    if (a.count && !a.batch)
        return QStringLiteral("--count goes with --batch");
    if (a.password_check && !a.pager_guard)
        return QStringLiteral("--password-check needs --pager-guard (the password is checked on a guarded transfer)");
    if (a.allow_repeat && a.journal.isEmpty() && a.ledger.isEmpty())
        return QStringLiteral("--allow-repeat goes with --journal or --ledger");
    return ledger_usage(a);
}

} // namespace

ParsedArgs parse_args(const QStringList& arguments)
{
    CliArgs a;
    QStringList given; // options in the order given, for the per-command check
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            take_word(a, arg);
        } else if (arg == QLatin1String("--")) {
            // Everything after it is a file, even a name starting with "-".
            while (++i < arguments.size())
                take_word(a, arguments[i]);
        } else if (const QString refused = take_option(arguments, i, a, given); !refused.isEmpty()) {
            return {std::nullopt, refused};
        }
    }
    if (a.help || a.version)
        return {a, {}};
    if (QString misuse = command_misuse(a, given); !misuse.isEmpty())
        return {std::nullopt, misuse};
    if (QString misuse = combination_misuse(a, given); !misuse.isEmpty())
        return {std::nullopt, misuse};
    return {a, {}};
}

} // namespace meridia::cli
