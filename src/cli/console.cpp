/*
 * Implements the console for real streams and for tests. SystemConsole writes text in the local
 * 8-bit encoding to stdout and stderr and flushes after each write. It reads standard input byte
 * by byte, and reads a password with the terminal switched to unechoed, character-at-a-time input
 * (termios on POSIX, _getch on Windows), echoing stars and doing its own line editing.
 * StringConsole appends output to strings and answers reads from scripted lists, consuming each
 * list from the front.
 */
#include "console.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <conio.h>
#include <io.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace meridia::cli {

namespace {

bool is_terminal(FILE* stream)
{
#ifdef _WIN32
    return _isatty(_fileno(stream));
#else
    return isatty(fileno(stream));
#endif
}

// The flush after every write makes prompts and progress on stderr appear before a blocking read,
// and keeps stdout and stderr in call order.
void write_to(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

constexpr char ctrl_c = 0x03;
constexpr char ctrl_d = 0x04;
constexpr char ctrl_u = 0x15;
constexpr char backspace = 0x08;
constexpr char del = 0x7F;

// The first byte of a character (UTF-8 continuation bytes are 10xxxxxx):
// one "*" a character, and a backspace takes a whole character.
bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Pops bytes from the end up to and including the first lead byte it meets, so a multibyte
// character goes at once. For the two-byte "é", the continuation byte is popped, then the lead
// byte, and the loop stops.
void drop_last_character(std::string& typed)
{
    while (!typed.empty()) {
        const char c = typed.back();
        typed.pop_back();
        if (starts_character(c))
            break;
    }
}

#ifndef _WIN32
// Reads with the echo off and line editing done here, restoring the
// terminal whatever happens. Signals are off too, so Ctrl-C cancels the
// prompt instead of ending the program with the echo still off.
std::optional<std::string> read_masked()
{
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return std::nullopt;
    termios raw = saved;
    // ICANON off delivers bytes one at a time (VMIN 1, no timeout), ECHO off hides them, and ISIG
    // off makes Ctrl-C arrive as a byte that the loop handles.
    raw.c_lflag &= ~tcflag_t(ECHO | ICANON | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0)
        return std::nullopt;

    std::string typed;
    std::optional<std::string> result;
    while (true) {
        char c = 0;
        // A read error or the end of input leaves result empty, so the caller sees it as a cancel.
        if (read(STDIN_FILENO, &c, 1) != 1)
            break;
        if (c == '\n' || c == '\r') {
            result = typed;
            break;
        }
        // Ctrl-D cancels only on an empty line; once text is typed, it falls through and is
        // dropped like the other control bytes.
        if (c == ctrl_c || (c == ctrl_d && typed.empty()))
            break;
        if (c == del || c == backspace) {
            if (!typed.empty()) {
                drop_last_character(typed);
                std::fputs("\b \b", stderr);
            }
        } else if (c == ctrl_u) {
            while (!typed.empty()) {
                drop_last_character(typed);
                std::fputs("\b \b", stderr);
            }
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            typed.push_back(c);
            if (starts_character(c))
                std::fputc('*', stderr);
        }
        std::fflush(stderr);
    }
    // Every way out of the loop is a break, so the saved settings are restored on all of them, a
    // cancel included.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    return result;
}
#else
// Unlike the POSIX version, this prints a star for every byte it keeps, and it ignores _getch
// values of 0x100 and above.
std::optional<std::string> read_masked()
{
    std::string typed;
    while (true) {
        const int c = _getch();
        if (c == '\r' || c == '\n')
            return typed;
        if (c == ctrl_c || c == 0x1B)
            return std::nullopt;
        if (c == backspace) {
            if (!typed.empty()) {
                drop_last_character(typed);
                std::fputs("\b \b", stderr);
            }
        } else if (c >= 0x20 && c < 0x100) {
            typed.push_back(char(c));
            std::fputc('*', stderr);
        }
        std::fflush(stderr);
    }
}
#endif

} // namespace

// Whether each stream is a terminal is checked once, at construction.
SystemConsole::SystemConsole() : stdin_tty_(is_terminal(stdin)), stderr_tty_(is_terminal(stderr)) {}

void SystemConsole::out(const QString& text) { write_to(stdout, text); }

void SystemConsole::err(const QString& text) { write_to(stderr, text); }

// Reads until a newline or the end of input. It returns nullopt only when the input ends before
// any byte, so an empty line gives an empty string. A trailing carriage return is dropped so that
// CRLF input reads the same.
std::optional<QString> SystemConsole::read_line()
{
    std::string line;
    int c;
    bool any = false;
    while ((c = std::fgetc(stdin)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line.push_back(char(c));
    }
    if (!any)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line);
}

std::optional<QString> SystemConsole::read_secret(const QString& prompt)
{
    if (!interactive())
        return std::nullopt;
    // The newline after the masked input is written even on a cancel, so the next message never
    // shares the prompt's line.
    end_progress_line();
    err(prompt);
    const auto typed = read_masked();
    err(QStringLiteral("\n"));
    if (!typed)
        return std::nullopt;
    return QString::fromLocal8Bit(*typed);
}

std::optional<QString> StringConsole::read_line()
{
    if (input.isEmpty())
        return std::nullopt;
    return input.takeFirst();
}

// Unlike SystemConsole, this does not check interactive(). The prompt always goes to err_text with
// a newline, so a test can see it asked.
std::optional<QString> StringConsole::read_secret(const QString& prompt)
{
    err(prompt + QLatin1Char('\n'));
    if (secrets.isEmpty())
        return std::nullopt;
    return secrets.takeFirst();
}

} // namespace meridia::cli
