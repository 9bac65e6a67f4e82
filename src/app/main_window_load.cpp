// Table to controls (init_ctl) and the click handlers of bound controls.
#include "main_window.h"

#include "editors/frequency.h"
#include "editors/generic_binding.h"
#include "table/presets.h"

#include <QCheckBox>
#include <QComboBox>

namespace meridia {

QCheckBox* MainWindow::chk(int index) const { return control<QCheckBox>(QStringLiteral("chkCtl_%1").arg(index)); }

QComboBox* MainWindow::cbo(int index) const { return control<QComboBox>(QStringLiteral("cboCtl_%1").arg(index)); }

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
    QComboBox* list = cbo(2);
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

void MainWindow::apply_loaded_visibility()
{
    chk(20)->setVisible(cbo(3)->currentIndex() != 0);
    const bool key_lamp = check_value(37) == 1;
    chk(36)->setVisible(key_lamp);
    chk(38)->setVisible(key_lamp);
    const bool direct = cbo(0)->currentIndex() != 0;
    chk(8)->setVisible(direct);
    chk(26)->setVisible(direct);
    if (QWidget* lamp = control(QStringLiteral("cboLamp")))
        lamp->setVisible(direct);
}

void MainWindow::load_logo_list()
{
    auto* logo = control<QComboBox>(QStringLiteral("cbologo"));
    const int v = tbl_read_bits(state_.table, 0x3F, 0, 4);
    if (v == 0)
        logo->setCurrentIndex(0);
    else if (v == 2)
        logo->setCurrentIndex(1);
}

void MainWindow::init_ctl()
{
    read_dftaddr();
    rebuild_prompt_control_list();

    ctl_loading_ = true;
    for (const Bound& b : bound_)
        if (b.tag.kind != FieldKind::Lng && b.tag.kind != FieldKind::Other)
            load_bound(b);
    ctl_loading_ = false;

    // From here the lists' own handlers run as if the user had picked them.
    apply_loaded_visibility();
    load_logo_list();

    ctl_loading_ = true;
    const bool own_melodies = check_value(35) == 1;
    chk(45)->setVisible(own_melodies);
    chk(46)->setVisible(cbo(2)->currentText() != QLatin1String("Disable"));
    chk(47)->setVisible(own_melodies);
    ctl_loading_ = false;

    read_freq();
    set_frame();
    read_Prio_Word();
}

// ---- handlers --------------------------------------------------------------

void MainWindow::bound_check_changed(const Bound& b, int value)
{
    if (ctl_loading_)
        return;
    store_check(state_.table, b.tag, value);
    after_check_store(b);
}

void MainWindow::bound_list_changed(const Bound& b, int index)
{
    if (ctl_loading_ || index < 0)
        return;
    // The reminder list and the logo list store through their own rules.
    if (b.decl->array != "cboCtl")
        return;
    store_list(state_.table, b.tag, index, check_value(43));
    after_list_store(b);
}

void MainWindow::after_check_store(const Bound& b)
{
    capcode_row_clicked(b);
    if (b.decl->array == "chkSource" && b.tag.kind == FieldKind::ChkSource)
        if (QWidget* prompt = control(QStringLiteral("txtPrompt_%1").arg(b.decl->index)))
            prompt->setEnabled(static_cast<QCheckBox*>(b.widget)->checkState() != Qt::Unchecked);
}

void MainWindow::after_list_store(const Bound& b) { capcode_row_clicked(b); }

void MainWindow::band_selected(int band)
{
    // A band set from code (after a load) is shown, not applied.
    if (ctl_loading_) {
        ctl_loading_ = false;
        return;
    }
    if (band < 0)
        return;
    apply_band(band);
    reload_controls();
}

void MainWindow::apply_band(int band)
{
    apply_band_preset(state_.table, band);
    chk(3)->setVisible(band != 0);
}

} // namespace meridia
