#pragma once
#include "core/messages.h"

class QWidget;

namespace meridia {

// Message boxes and the masked input prompt of the window.
class QtMessages : public Messages {
public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void set_parent(QWidget* parent) { parent_ = parent; }

    void info(const QString& text, Icon icon = Icon::None) override;
    bool ask_yes_no(const QString& text, Icon icon = Icon::Warning) override;
    std::optional<QString> ask_password(const QString& prompt, const QString& title = {}) override;

private:
    QWidget* parent_;
};

} // namespace meridia
