#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace meridia::cli {

// What the commands see of the terminal: standard output for results,
// standard error for messages and progress, and the lines a person types.
// Whether a person is there at all decides the Yes/No questions and the
// password prompt, so the commands never wait on a pipe.
class Console {
public:
    virtual ~Console() = default;
    virtual void out(const QString& text) = 0;
    virtual void err(const QString& text) = 0;
    // Standard input and standard error are a terminal: someone can answer.
    virtual bool interactive() const = 0;
    // Standard error is a terminal: a progress bar can redraw in place.
    virtual bool progress_bar() const = 0;
    // One line of standard input without its line end; nullopt at its end.
    virtual std::optional<QString> read_line() = 0;
    // A line typed with the echo off, each character shown as "*";
    // nullopt when the user cancels or nobody is there.
    virtual std::optional<QString> read_secret(const QString& prompt) = 0;

    // A progress bar line is open on standard error; the next text there
    // starts on a line of its own.
    void end_progress_line()
    {
        if (progress_line_open) {
            progress_line_open = false;
            err(QStringLiteral("\n"));
        }
    }
    bool progress_line_open = false;
};

// The process's own standard streams.
class SystemConsole : public Console {
public:
    SystemConsole();
    void out(const QString& text) override;
    void err(const QString& text) override;
    bool interactive() const override { return stdin_tty_ && stderr_tty_; }
    bool progress_bar() const override { return stderr_tty_; }
    std::optional<QString> read_line() override;
    std::optional<QString> read_secret(const QString& prompt) override;

private:
    bool stdin_tty_;
    bool stderr_tty_;
};

// Streams held in strings, with the input scripted: the test double.
class StringConsole : public Console {
public:
    void out(const QString& text) override { out_text += text; }
    void err(const QString& text) override { err_text += text; }
    bool interactive() const override { return tty; }
    bool progress_bar() const override { return tty; }
    std::optional<QString> read_line() override;
    std::optional<QString> read_secret(const QString& prompt) override;

    QString out_text;
    QString err_text;
    QStringList input;   // lines, consumed in order; then the end of input
    QStringList secrets; // answers to read_secret, consumed in order
    bool tty = false;
};

} // namespace meridia::cli
