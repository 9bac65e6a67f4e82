/*
 * Logs each shown text with its kind and icon, and answers from scripted queues: each question
 * takes the first queued answer, an empty queue gives No or cancel, and a password prompt's title
 * goes unrecorded.
 */
#include "messages.h"

namespace meridia {

void RecordingMessages::info(const QString& text, Icon icon)
{
    log.append({QStringLiteral("info"), text, icon});
}

bool RecordingMessages::ask_yes_no(const QString& text, Icon icon)
{
    log.append({QStringLiteral("question"), text, icon});
    return yes_answers.isEmpty() ? false : yes_answers.takeFirst();
}

std::optional<QString> RecordingMessages::ask_password(const QString& prompt, const QString& title)
{
    Q_UNUSED(title);
    log.append({QStringLiteral("password"), prompt, Icon::None});
    return password_answers.isEmpty() ? std::nullopt : password_answers.takeFirst();
}

QStringList RecordingMessages::texts() const
{
    QStringList out;
    for (const auto& e : log)
        out << e.text;
    return out;
}

} // namespace meridia
