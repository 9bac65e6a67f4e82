#pragma once
#include <QString>

class QWidget;

namespace meridia {

class MainWindow;

// One action of the user that may change the table: a committed field, a
// click, a pick, a button. When the outermost one open ends with the table
// changed, the window's history gets one step under its name; the rules the
// action sets off, handlers that run inside it, belong to that step.
class EditStep {
public:
    EditStep(MainWindow& window, const QString& name);
    // Named as the user knows the control (MainWindow::caption_of). With
    // `goes_on`, changes one after another from this control (a box that
    // stores as it is typed in, a slider dragged) make one step, until the
    // user turns to something else.
    EditStep(MainWindow& window, const QWidget* control, bool goes_on = false);
    ~EditStep();
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;

private:
    MainWindow& window_;
};

} // namespace meridia
