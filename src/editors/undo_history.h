#pragma once
#include "table/pager_table.h"

#include <QString>
#include <cstddef>
#include <deque>
#include <optional>

namespace meridia {

// The steps a user can take back and forth. Each step keeps its name (what
// the user did it with: "Cap #01", "Open") and the whole table as it stands
// on the other side of the step. Whole tables, not the bytes that changed:
// going back puts every byte back at once, so no rule that followed a change
// can stay half undone. A table is 4 KiB; at most `limit` of them are kept
// (undo and redo together), the oldest step going first.
class UndoHistory {
public:
    static constexpr std::size_t default_limit = 200;

    struct Step {
        QString name;
        PagerTable table;
        // The table file that goes with that table, when the step changed
        // the file too (an "Open"); empty when it did not.
        QString file;
    };

    explicit UndoHistory(std::size_t limit = default_limit) : limit_(limit < 1 ? 1 : limit) {}

    // The user took a step; `before` is the table as it was before it.
    // What could be redone is forgotten: it no longer follows from here.
    void record(QString name, const PagerTable& before, QString file_before = {});

    // A step of the same action goes on (a box that stores as it is typed
    // in): the last step keeps the table from before its first part.
    void continue_last() { redo_.clear(); }

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    QString undo_name() const { return undo_.empty() ? QString() : undo_.back().name; }
    QString redo_name() const { return redo_.empty() ? QString() : redo_.back().name; }

    // Takes the last step back: the step returned holds the table to put
    // back (and the file, if the step changed it). `now` and `file_now`,
    // the table and file as they are, are kept for a redo.
    std::optional<Step> undo(const PagerTable& now, const QString& file_now);
    // The other way round.
    std::optional<Step> redo(const PagerTable& now, const QString& file_now);

    void clear();
    std::size_t undo_count() const { return undo_.size(); }
    std::size_t redo_count() const { return redo_.size(); }
    std::size_t limit() const { return limit_; }

private:
    static std::optional<Step> move_step(std::deque<Step>& from, std::deque<Step>& to, const PagerTable& now,
                                         const QString& file_now);

    std::size_t limit_;
    std::deque<Step> undo_;
    std::deque<Step> redo_;
};

} // namespace meridia
