// meridia-cli --help, laid out from the tables of commands and options.
#include "cli_args.h"
#include "cli_tables.h"

#include "link/link_stack.h"

#include <algorithm>

namespace meridia::cli {

namespace {

const QString indent = QStringLiteral("  ");
// Where the texts begin, unless a form beside a text is too wide for it.
constexpr qsizetype text_column = 31;

// Rows in two columns. Rows whose forms beside a text do not fit before the
// usual column get a column of their own, three spaces after the widest.
QString layout(const QList<HelpRow>& rows)
{
    qsizetype widest = 0;
    for (const HelpRow& r : rows)
        if (!r.text.isEmpty())
            widest = std::max(widest, indent.size() + r.form.size());
    const qsizetype column = widest < text_column ? text_column : widest + 3;
    QString out;
    for (const HelpRow& r : rows) {
        QString line = indent + r.form;
        if (!r.text.isEmpty())
            line = line.leftJustified(column, QLatin1Char(' ')) + r.text;
        out += line + QLatin1Char('\n');
    }
    return out;
}

// A command's rows, its option rows standing under its first form's options.
QString command_help(const CliCommand& c)
{
    QList<HelpRow> rows = c.help;
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (rows[i].form.startsWith(QLatin1Char('[')))
            rows[i].form.prepend(QString(c.name.size() + 1, QLatin1Char(' ')));
    return layout(rows);
}

// The options several commands share, after the last command of `section`
// taking them, as "read, write [--ledger L]".
QString shared_help(HelpSection section)
{
    QString out;
    for (const SharedOptionsHelp& shared : shared_options_help()) {
        QStringList names;
        HelpSection last = section;
        for (const CliCommand& c : cli_commands()) {
            if (c.options.contains(shared.option)) {
                names << c.name;
                last = c.section;
            }
        }
        if (names.isEmpty() || last != section)
            continue;
        QList<HelpRow> rows = {{names.join(QStringLiteral(", ")) + QLatin1Char(' ') + shared.form, {}}};
        for (const QString& line : shared.text)
            rows << HelpRow{{}, line};
        out += layout(rows);
    }
    return out;
}

QString section_help(HelpSection section, const QString& title)
{
    QString out = title + QStringLiteral(":\n");
    for (const CliCommand& c : cli_commands())
        if (c.section == section)
            out += command_help(c);
    return out + shared_help(section) + QLatin1Char('\n');
}

QString options_help()
{
    QList<HelpRow> rows;
    for (const CliOption& o : cli_options())
        rows += o.help;
    return QStringLiteral("Options:\n") + layout(rows) + QLatin1Char('\n');
}

} // namespace

QString usage_text()
{
    const QString text = QStringLiteral("Usage: meridia-cli COMMAND [FILES] [OPTIONS]\n\n") +
                         section_help(HelpSection::Tables, QStringLiteral("Tables")) +
                         section_help(HelpSection::Board, QStringLiteral("Programmer board")) +
                         section_help(HelpSection::Ledger, QStringLiteral("Ledger")) + options_help() +
                         QStringLiteral("Exit status: 0 success; 1 a transfer failed, a check refused, a verify "
                                        "differed or diff found\n"
                                        "differences; 2 bad usage or an unreadable file.\n");
    return text.arg(link_mode_text(default_link_kind()).toLower());
}

} // namespace meridia::cli
