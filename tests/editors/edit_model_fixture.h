#pragma once
// An edit model over the factory table, loaded as the window loads it, and
// a look into what an action changed.
#include "core/messages.h"
#include "editors/controls.h"
#include "editors/edit_model.h"
#include "table/factory.h"

#include <functional>

namespace meridia::testing {

struct Model {
    PagerTable table = build_factory_table();
    RecordingMessages messages;
    EditModel model{table, messages};

    explicit Model(const std::function<void(PagerTable&)>& prepare = {})
    {
        if (prepare)
            prepare(table);
        model.read_band();
        model.read_pairs();
        model.load_view();
    }
    EditResult check(int index, int value) { return model.apply(EditAction::check(ctl::chk(index), value)); }
    EditResult menu(int entry, bool off)
    {
        return model.apply(EditAction::check(QStringLiteral("chkMenu_%1").arg(entry), off ? 1 : 0));
    }
};

// The change an action made to `control`, or null.
inline const ControlChange* find(const EditResult& r, const QString& control)
{
    for (const auto& c : r.changes)
        if (c.control == control)
            return &c;
    return nullptr;
}

} // namespace meridia::testing
