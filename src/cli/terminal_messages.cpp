/*
 * Carries the program's messages and progress to a terminal. Messages and questions go to standard
 * error through Console, with a one-line note in the trace when one is set. A question is answered
 * from Answers, then from the terminal, and otherwise gets No. Progress is one line redrawn in
 * place with a carriage return, only when its whole percent changes.
 */
#include "terminal_messages.h"
#include "trace.h"

#include <algorithm>

namespace meridia::cli {

namespace {

// The window's texts break lines with CR LF; a terminal and a log file
// want a plain line feed.
QString plain_lines(QString text)
{
    // Only CR LF pairs are replaced; a lone CR is left as it is.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

bool is_yes(const QString& answer)
{
    // Trimmed and lowercased, so "Y" and " yes " count as Yes; anything else, empty included, is
    // No.
    const QString a = answer.trimmed().toLower();
    return a == QLatin1String("y") || a == QLatin1String("yes");
}

} // namespace

void TerminalMessages::show(const QString& text)
{
    // Ends an open progress line first, so the message does not run on from a half-drawn bar.
    console_.end_progress_line();
    console_.err(plain_lines(text) + QLatin1Char('\n'));
    if (trace_)
        trace_->note(QStringLiteral("message: ") + plain_lines(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

void TerminalMessages::info(const QString& text, Icon icon)
{
    Q_UNUSED(icon);
    last_shown_ = text;
    show(text);
}

bool TerminalMessages::ask_yes_no(const QString& text, Icon icon)
{
    Q_UNUSED(icon);
    last_shown_ = text;
    show(text);
    if (answers_.yes) {
        console_.err(QStringLiteral("[y/N] y (--yes)\n"));
        return true;
    }
    if (!console_.interactive()) {
        console_.err(QStringLiteral("[y/N] n (no terminal to ask; --yes answers Yes)\n"));
        return false;
    }
    console_.err(QStringLiteral("[y/N] "));
    const auto answer = console_.read_line();
    // No line to read, as at the end of input, also counts as No.
    return answer && is_yes(*answer);
}

std::optional<QString> TerminalMessages::ask_password(const QString& prompt, const QString& title)
{
    Q_UNUSED(title);
    // The --password value answers every prompt without asking.
    if (answers_.password)
        return answers_.password;
    if (!console_.interactive()) {
        show(prompt + QStringLiteral(" (no terminal to ask; give --password)"));
        return std::nullopt;
    }
    return console_.read_secret(prompt + QLatin1Char(' '));
}

void TerminalProgress::setup(int maximum, int position, Colour colour, const QString& status)
{
    Q_UNUSED(colour);
    // A maximum of at least 1 keeps draw from dividing by zero; shown_percent_ of -1 forces the
    // first draw.
    maximum_ = std::max(1, maximum);
    status_ = status;
    shown_percent_ = -1;
    set_position(position);
}

void TerminalProgress::set_position(int position)
{
    // The position runs one block past the maximum at the end.
    position_ = std::clamp(position, 0, maximum_);
    draw();
}

void TerminalProgress::draw()
{
    if (!console_.progress_bar())
        return;
    // A 64-bit product avoids overflow. Position 250 of 1000 gives 25%, and 25 * 32 / 100 gives 8
    // filled blocks.
    const int percent = int(int64_t(position_) * 100 / maximum_);
    // Redraws even at the same percent when a message has closed the line.
    if (percent == shown_percent_ && console_.progress_line_open)
        return;
    shown_percent_ = percent;
    constexpr int width = 32;
    const int filled = percent * width / 100;
    console_.err(QStringLiteral("\r%1 [%2%3] %4%")
                     .arg(status_, QString(filled, QLatin1Char('#')), QString(width - filled, QLatin1Char(' ')))
                     .arg(percent, 3));
    console_.progress_line_open = true;
}

} // namespace meridia::cli
