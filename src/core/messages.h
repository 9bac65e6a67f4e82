#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace meridia {

// Every message the program shows goes through here, worded exactly as the
// user sees it. The window uses message boxes; tests and the command line
// use their own implementations.
class Messages {
public:
    enum class Icon { None, Information, Warning, Critical };

    virtual ~Messages() = default;
    virtual void info(const QString& text, Icon icon = Icon::None) = 0;
    void warning(const QString& text) { info(text, Icon::Warning); }
    void error(const QString& text) { info(text, Icon::Critical); }
    // Yes/No question; true means Yes.
    virtual bool ask_yes_no(const QString& text, Icon icon = Icon::Warning) = 0;
    // Masked text prompt (every character shows as "*"); nullopt when the
    // user cancels.
    virtual std::optional<QString> ask_password(const QString& prompt, const QString& title = {}) = 0;
};

// Records every text and answers from a script: the test double.
class RecordingMessages : public Messages {
public:
    struct Entry {
        QString kind;   // "info", "question", "password"
        QString text;
        Icon icon;
    };

    void info(const QString& text, Icon icon = Icon::None) override;
    bool ask_yes_no(const QString& text, Icon icon = Icon::Warning) override;
    std::optional<QString> ask_password(const QString& prompt, const QString& title = {}) override;

    QStringList texts() const;
    QString last() const { return log.isEmpty() ? QString() : log.last().text; }
    void clear() { log.clear(); }

    QList<Entry> log;
    QList<bool> yes_answers;                        // consumed in order; No when empty
    QList<std::optional<QString>> password_answers; // consumed in order; cancel when empty
};

} // namespace meridia
