#pragma once
#include "core/messages.h"

namespace meridia {

// Passes every message on and keeps the last one shown: the result of a
// transfer as the user saw it ("Verify Success!", "Write error!"), which
// is what the ledger records.
class MessageTap : public Messages {
public:
    explicit MessageTap(Messages& inner) : inner_(inner) {}

    void info(const QString& text, Icon icon = Icon::None) override
    {
        last_ = text;
        inner_.info(text, icon);
    }
    bool ask_yes_no(const QString& text, Icon icon = Icon::Warning) override
    {
        last_ = text;
        return inner_.ask_yes_no(text, icon);
    }
    std::optional<QString> ask_password(const QString& prompt, const QString& title = {}) override
    {
        return inner_.ask_password(prompt, title);
    }

    void clear() { last_.clear(); }
    // The last text, or `fallback` when the transfer showed none.
    QString last(const QString& fallback) const { return last_.isEmpty() ? fallback : last_; }

private:
    Messages& inner_;
    QString last_;
};

} // namespace meridia
