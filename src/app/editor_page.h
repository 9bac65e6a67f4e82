#pragma once
#include "editors/bound_fields.h"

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
    // A bound control of this page was stored by the generic rule; the
    // page's own effects of that click follow.
    virtual void bound_stored(const BoundControl& decl) { Q_UNUSED(decl); }

protected:
    MainWindow& w_;
    AppState& state() const;
    Messages& messages() const;
    static QWidget* panel(const Panels& panels, Tab tab) { return panels[static_cast<size_t>(tab)]; }
};

} // namespace meridia
