#include "undo_history.h"

#include <utility>

namespace meridia {

void UndoHistory::record(QString name, const PagerTable& before, QString file_before)
{
    redo_.clear();
    undo_.push_back({std::move(name), before, std::move(file_before)});
    while (undo_.size() > limit_)
        undo_.pop_front();
}

std::optional<UndoHistory::Step> UndoHistory::move_step(std::deque<Step>& from, std::deque<Step>& to,
                                                        const PagerTable& now, const QString& file_now)
{
    if (from.empty())
        return std::nullopt;
    Step step = std::move(from.back());
    from.pop_back();
    // The way back names the same step; it carries a file only when the
    // step itself moved from one file to another.
    to.push_back({step.name, now, step.file.isEmpty() ? QString() : file_now});
    return step;
}

std::optional<UndoHistory::Step> UndoHistory::undo(const PagerTable& now, const QString& file_now)
{
    return move_step(undo_, redo_, now, file_now);
}

std::optional<UndoHistory::Step> UndoHistory::redo(const PagerTable& now, const QString& file_now)
{
    return move_step(redo_, undo_, now, file_now);
}

void UndoHistory::clear()
{
    undo_.clear();
    redo_.clear();
}

} // namespace meridia
