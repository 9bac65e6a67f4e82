#pragma once
#include "table/pager_table.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace meridia {

// The steps a user can take back and forth. Each step keeps its name (what
// the user did it with: "Cap #01", "Open") and the whole table as it stands
// on the other side of the step. Whole tables, not the bytes the action
// changed: going back puts every byte back at once, so no rule that followed
// a change can stay half undone, and whatever changed between steps goes
// back with them.
//
// At most `limit` steps are kept (undo and redo together), the oldest going
// first. Each list keeps its newest table whole and every other one as the
// bytes that differ from the table after it, whole again only when that
// would take more room: a click costs a few bytes, no step more than a table.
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
    // What the kept tables take, in bytes: for a test of the bound.
    std::size_t table_bytes() const;

private:
    struct Entry {
        QString name;
        QString file;
        std::unique_ptr<PagerTable> whole;
        // Address and value of each byte where this table differs from the
        // table of the entry after it (when not whole).
        std::vector<std::pair<uint16_t, uint8_t>> changes;
    };
    using List = std::deque<Entry>;

    static void push(List& list, QString name, const PagerTable& table, QString file);
    static Step pop(List& list);
    static std::optional<Step> move_step(List& from, List& to, const PagerTable& now, const QString& file_now);

    std::size_t limit_;
    List undo_;
    List redo_;
};

} // namespace meridia
