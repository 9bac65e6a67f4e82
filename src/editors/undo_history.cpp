#include "undo_history.h"

namespace meridia {

namespace {

// Past this many differing bytes the list of them is no smaller than the
// table itself (an address and a value take four bytes).
constexpr std::size_t most_changes = PagerTable::size / 4;

} // namespace

void UndoHistory::push(List& list, QString name, const PagerTable& table, QString file)
{
    if (!list.empty()) {
        // The table that was newest is kept from here on as its difference
        // from the one that comes after it.
        Entry& below = list.back();
        std::vector<std::pair<uint16_t, uint8_t>> changes;
        for (int a = 0; a < PagerTable::size && changes.size() <= most_changes; ++a)
            if (below.whole->at(a) != table.at(a))
                changes.emplace_back(uint16_t(a), below.whole->at(a));
        if (changes.size() <= most_changes) {
            changes.shrink_to_fit();
            below.changes = std::move(changes);
            below.whole.reset();
        }
    }
    list.push_back({std::move(name), std::move(file), std::make_unique<PagerTable>(table), {}});
}

UndoHistory::Step UndoHistory::pop(List& list)
{
    Entry top = std::move(list.back());
    list.pop_back();
    if (!list.empty() && !list.back().whole) {
        Entry& below = list.back();
        below.whole = std::make_unique<PagerTable>(*top.whole);
        for (const auto& [address, value] : below.changes)
            below.whole->set(address, value);
        below.changes.clear();
        below.changes.shrink_to_fit();
    }
    return {std::move(top.name), *top.whole, std::move(top.file)};
}

void UndoHistory::record(QString name, const PagerTable& before, QString file_before)
{
    redo_.clear();
    push(undo_, std::move(name), before, std::move(file_before));
    // The oldest entry: no other is kept as a difference from it.
    while (undo_.size() > limit_)
        undo_.pop_front();
}

std::optional<UndoHistory::Step> UndoHistory::move_step(List& from, List& to, const PagerTable& now,
                                                        const QString& file_now)
{
    if (from.empty())
        return std::nullopt;
    Step step = pop(from);
    // The way back names the same step; it carries a file only when the
    // step itself moved from one file to another.
    push(to, step.name, now, step.file.isEmpty() ? QString() : file_now);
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

std::size_t UndoHistory::table_bytes() const
{
    std::size_t bytes = 0;
    for (const List* list : {&undo_, &redo_})
        for (const Entry& e : *list)
            bytes += (e.whole ? sizeof(PagerTable) : 0) + e.changes.capacity() * sizeof(e.changes[0]);
    return bytes;
}

} // namespace meridia
