#pragma once
#include "editors/bound_fields.h"
#include "editors/edit_model.h"

#include <QObject>
#include <array>

class QWidget;

namespace meridia {

class MainWindow;
struct AppState;
class Messages;

// One editor of the main window: it builds its controls on the tab panels,
// turns their events into calls of the editor rules over the table, and
// loads them back when the window reloads every control.
class EditorPage : public QObject {
    Q_OBJECT
public:
    using Panels = std::array<QWidget*, 5>; // indexed by Tab

    explicit EditorPage(MainWindow& window);

    virtual void build(const Panels& panels) = 0;
    // A bound control was changed and the edit model ran its rules; the
    // page shows what the result leaves for it to show (boxes it fills
    // from the table itself).
    virtual void bound_shown(const BoundControl& decl, const EditResult& result)
    {
        Q_UNUSED(decl);
        Q_UNUSED(result);
    }

protected:
    MainWindow& w_;
    AppState& state() const;
    Messages& messages() const;
    static QWidget* panel(const Panels& panels, Tab tab) { return panels[static_cast<size_t>(tab)]; }
};

} // namespace meridia
