// Bound controls built from their declarations. Every control is placed at
// a fixed design position; the resize handler scales those with the window.
#include "main_window.h"
#include "widget_build.h"

#include "editors/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace meridia {

namespace {
QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
} // namespace

QWidget* MainWindow::make_bound(const BoundControl& decl, QWidget* parent)
{
    QWidget* w;
    const QString name = QString::fromStdString(decl.object_name());
    if (decl.type() == ControlType::Check) {
        auto* box = new QCheckBox(QString::fromStdString(decl.caption), parent);
        // A source-prompt enable byte of 2 shows greyed, as the pager tools always showed it.
        box->setTristate(decl.field().kind == FieldKind::ChkSource);
        w = box;
    } else {
        auto* list = new QComboBox(parent);
        for (auto item : decl.items)
            list->addItem(qstr(item));
        list->setCurrentIndex(-1);
        w = list;
    }
    w->setObjectName(name);
    if (!decl.tooltip.empty())
        w->setToolTip(qstr(decl.tooltip));

    bound_.push_back({&decl, decl.field(), w});
    const size_t slot = bound_.size() - 1;
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        connect(box, &QCheckBox::stateChanged, this, [this, slot](int state) {
            bound_check_changed(bound_[slot], state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0);
        });
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, slot](int index) { bound_list_changed(bound_[slot], index); });
    }
    return w;
}

QString MainWindow::bound_caption_name(const BoundControl& decl)
{
    // The alert volume's caption keeps the name it always had.
    if (decl.array == "cboCtl" && decl.index == ctl::alert_volume)
        return QStringLiteral("Label6_3");
    return QStringLiteral("lbl_") + QString::fromStdString(decl.object_name());
}

// Lays out the declared controls of one frame top to bottom: a check box per
// line, a list with its caption to the left.
void MainWindow::place_group(QGroupBox* box, Tab tab, std::string_view group)
{
    const int width = box->width() - 20;
    int y = 24;
    for (const auto& decl : bound_controls()) {
        if (decl.tab != tab || decl.group != group)
            continue;
        QWidget* w = make_bound(decl, box);
        if (decl.type() == ControlType::Check) {
            w->setGeometry(10, y, width, check_height);
            y += check_height + row_gap;
        } else {
            const int label_width = width * 11 / 20;
            make_label(QString::fromStdString(decl.caption), bound_caption_name(decl), box,
                       QRect(10, y + 2, label_width, list_height));
            w->setGeometry(10 + label_width, y, width - label_width, list_height);
            y += list_height + row_gap + 2;
        }
    }
}

} // namespace meridia
