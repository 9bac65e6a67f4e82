/*
 * Gives each editor page the main window as its QObject parent, and reaches the window's state and
 * messages through that window.
 */
#include "editor_page.h"
#include "main_window.h"

namespace meridia {

EditorPage::EditorPage(MainWindow& window) : QObject(&window), w_(window) {}

AppState& EditorPage::state() const { return w_.state(); }

Messages& EditorPage::messages() const { return w_.messages(); }

} // namespace meridia
