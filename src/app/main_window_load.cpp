// Table to controls (init_ctl) and the click handlers of bound controls.
#include "codes_page.h"
#include "main_window.h"
#include "music_page.h"
#include "prompts_page.h"
#include "status_page.h"

#include "editors/controls.h"
#include "editors/generic_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace meridia {

namespace {

void set_grey(QLabel* label, int grey)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(grey, grey, grey));
    label->setPalette(p);
}

} // namespace

QCheckBox* MainWindow::chk(int index) const { return control<QCheckBox>(ctl::chk(index)); }

QComboBox* MainWindow::cbo(int index) const { return control<QComboBox>(ctl::cbo(index)); }

int MainWindow::check_value(int index) const
{
    const QCheckBox* box = chk(index);
    if (!box)
        return 0;
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void MainWindow::set_check(QCheckBox* box, int value)
{
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

bool MainWindow::reload_controls()
{
    try {
        init_ctl();
        return true;
    } catch (const std::exception& e) {
        // The controls after the faulty one keep their previous state; the
        // table itself is untouched and the user can go on.
        ctl_loading_ = false;
        messages_.error(QString::fromStdString(e.what()));
        return false;
    }
}

void MainWindow::rebuild_prompt_control_list()
{
    QComboBox* list = cbo(ctl::prompt_control);
    const PromptControlList pc = prompt_control_list(state_.table);
    QSignalBlocker block(list);
    list->clear();
    for (auto item : pc.items)
        list->addItem(QString::fromLatin1(item.data(), static_cast<qsizetype>(item.size())));
    list->setCurrentIndex(-1);
    state_.list_offset = pc.list_offset;
}

void MainWindow::load_bound(const Bound& b)
{
    if (auto* box = qobject_cast<QCheckBox*>(b.widget)) {
        const int v = load_check(state_.table, b.tag);
        set_check(box, v);
        if (b.tag.kind == FieldKind::ChkSource)
            if (QWidget* prompt = control(QStringLiteral("txtPrompt_%1").arg(b.decl->index)))
                prompt->setEnabled(v != 0);
    } else if (auto* list = qobject_cast<QComboBox*>(b.widget)) {
        list->setCurrentIndex(load_list(state_.table, b.tag, list->count(), state_.list_offset));
    }
}

bool MainWindow::reload_new_table()
{
    show_result(model_->read_band());
    // The pairing comes first: the capcode boxes are read under it.
    codes_->read_CapLen();
    return reload_controls();
}

void MainWindow::init_ctl()
{
    // Reloading shows the table; the handlers it sets off take no step of
    // their own (inside a user's action they belong to its step).
    struct Quiet {
        int& depth;
        explicit Quiet(int& d) : depth(++d) {}
        ~Quiet() { --depth; }
    } quiet(edit_depth_);

    // The capcode boxes and what the edit rules govern follow the table first.
    show_result(model_->load_view());
    rebuild_prompt_control_list();

    ctl_loading_ = true;
    for (const Bound& b : bound_)
        if (b.tag.kind != FieldKind::Lng && b.tag.kind != FieldKind::Other)
            load_bound(b);
    ctl_loading_ = false;

    // From here the lists' own handlers run as if the user had picked them.
    status_->load_sequential_lockout();
    prompts_->load_logo();
    prompts_->load_language();
    status_->load_contrast();
    status_->load_person_alert();

    ctl_loading_ = true;
    status_->load_out_of_range();
    ctl_loading_ = false;

    codes_->read_freq();
    prompts_->read_prompt();
    show_result(model_->source_prompts_loaded());
    codes_->set_frame();
    status_->read_BatLev();
    status_->read_pass();
    status_->read_pass1();
    music_->read_music();
    music_->read_UserMsc();
    status_->read_Lamp();
    codes_->read_Prio_Word();
    status_->read_RDC();
}

// ---- handlers --------------------------------------------------------------

void MainWindow::bound_check_changed(const Bound& b, int value)
{
    if (ctl_loading_)
        return;
    bound_applied(b, EditAction::check(b.widget->objectName(), value));
}

void MainWindow::bound_list_changed(const Bound& b, int index)
{
    if (ctl_loading_ || index < 0)
        return;
    bound_applied(b, EditAction::list(b.widget->objectName(), index));
}

// The rules run in the model; each page then shows what is its own to show.
void MainWindow::bound_applied(const Bound& b, const EditAction& action)
{
    EditStep step(*this, b.widget);
    const EditResult result = model_->apply(action);
    show_result(result);
    for (EditorPage* page : pages_)
        page->bound_shown(*b.decl, result);
    if (result.reload)
        reload_controls();
}

EditResult MainWindow::apply(const EditAction& action)
{
    const EditResult result = model_->apply(action);
    show_result(result);
    if (result.reload)
        reload_controls();
    return result;
}

void MainWindow::show_result(const EditResult& result)
{
    for (const ControlChange& c : result.changes) {
        QWidget* w = control(c.control);
        if (!w)
            continue;
        const QSignalBlocker block(w);
        if (auto* list = qobject_cast<QComboBox*>(w); list && c.items) {
            list->clear();
            list->addItems(*c.items);
        }
        if (c.value) {
            if (auto* box = qobject_cast<QCheckBox*>(w))
                set_check(box, *c.value);
            else if (auto* list = qobject_cast<QComboBox*>(w))
                list->setCurrentIndex(*c.value);
        }
        if (c.text) {
            // A box that already shows its text keeps its typing history.
            if (auto* box = qobject_cast<QLineEdit*>(w); box && box->text() != *c.text)
                box->setText(*c.text);
            else if (auto* label = qobject_cast<QLabel*>(w))
                label->setText(*c.text);
        }
        if (auto* label = qobject_cast<QLabel*>(w); label && c.grey)
            set_grey(label, *c.grey);
        if (c.tooltip)
            w->setToolTip(*c.tooltip);
        if (c.visible)
            w->setVisible(*c.visible);
        // "Write" mode keeps every editor locked, whatever the rules say; labels only grey.
        if (c.enabled)
            w->setEnabled(*c.enabled && (qobject_cast<QLabel*>(w) || !write_mode()));
    }
}

} // namespace meridia
