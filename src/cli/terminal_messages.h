#pragma once
#include "console.h"
#include "core/messages.h"
#include "link/progress_sink.h"

#include <optional>

namespace meridia::cli {

class TraceLog;

// How the questions of a run are answered: --yes says Yes to every
// question, a person at a terminal is asked, and otherwise the answer is
// No. The pager password comes from --password, else from a masked prompt
// on a terminal; without either the prompt counts as cancelled.
struct Answers {
    bool yes = false;
    std::optional<QString> password;
};

// The program's messages on standard error, one a line, worded exactly as
// the window shows them (a line break inside a message stays one).
class TerminalMessages : public Messages {
public:
    TerminalMessages(Console& console, Answers answers, TraceLog* trace = nullptr)
        : console_(console), answers_(std::move(answers)), trace_(trace)
    {
    }

    void info(const QString& text, Icon icon = Icon::None) override;
    bool ask_yes_no(const QString& text, Icon icon = Icon::Warning) override;
    std::optional<QString> ask_password(const QString& prompt, const QString& title = {}) override;

    void set_trace(TraceLog* trace) { trace_ = trace; }

    // The last message or question shown, as written: what a ledger
    // records as a transfer's result.
    const QString& last_shown() const { return last_shown_; }
    void forget_shown() { last_shown_.clear(); }

private:
    void show(const QString& text);

    Console& console_;
    Answers answers_;
    TraceLog* trace_;
    QString last_shown_;
};

// The transfer dialog's progress bar as one line of standard error,
// redrawn in place. Nothing is drawn when standard error is no terminal.
class TerminalProgress : public ProgressSink {
public:
    explicit TerminalProgress(Console& console) : console_(console) {}
    void setup(int maximum, int position, Colour colour, const QString& status) override;
    void set_position(int position) override;

private:
    void draw();

    Console& console_;
    int maximum_ = 1;
    int position_ = 0;
    QString status_;
    int shown_percent_ = -1;
};

} // namespace meridia::cli
