// Building the five tab panels from the bound-control declarations. Every
// control is placed at a fixed design position; the resize handler scales
// those positions with the window.
#include "main_window.h"

#include "table/presets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace meridia {

namespace {
// Row heights for placed controls: a check box row advances y by 22 + 4 = 26 pixels, and a list
// row by 24 + 4 + 2 = 30, the extra 2 leaving room for the caption drawn 2 pixels lower.
constexpr int check_height = 22;
constexpr int list_height = 24;
constexpr int row_gap = 4;

// Takes the view's explicit length, so the text needs no terminating NUL.
QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QGroupBox* make_group(const QString& title, const QString& name, QWidget* parent, QRect geometry)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    // The frame paints its own background instead of showing the panel behind it.
    box->setAutoFillBackground(true);
    return box;
}

QLabel* make_label(const QString& text, const QString& name, QWidget* parent, QRect geometry)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}
} // namespace

// Creates the widget for one declaration, records it in bound_ and connects its change signal to
// the matching bound handler; the returned widget has no geometry yet.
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
        // Lists start with no selection until the table is loaded, and this runs before the
        // connection below, so no handler fires for it.
        list->setCurrentIndex(-1);
        w = list;
    }
    w->setObjectName(name);
    if (!decl.tooltip.empty())
        w->setToolTip(qstr(decl.tooltip));

    // The entry keeps a pointer to the declaration, so the declaration must outlive the window's
    // use of bound_.
    bound_.push_back({&decl, decl.field(), w});
    // The handlers capture this index rather than the entry and read bound_[slot] each time the
    // signal fires.
    const size_t slot = bound_.size() - 1;
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        connect(box, &QCheckBox::stateChanged, this, [this, slot](int state) {
            // Qt's check state maps to 0, 1 and 2, the same codes check_value returns and
            // set_check accepts.
            bound_check_changed(bound_[slot], state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0);
        });
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, slot](int index) { bound_list_changed(bound_[slot], index); });
    }
    return w;
}

// Lays out the declared controls of one frame top to bottom: a check box per
// line, a list with its caption to the left.
void MainWindow::place_group(QGroupBox* box, Tab tab, std::string_view group)
{
    // Leaves a 10-pixel margin on each side; y starts at 24 to clear the frame's title.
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
            // A list row gives 11/20 of the width to its caption: in a 310-wide frame, width is
            // 290, the caption gets 159 and the list 131 at x = 169.
            const int label_width = width * 11 / 20;
            // Every other caption is named "lbl_" plus the control's object name.
            const QString label_name = decl.array == "cboCtl" && decl.index == 4
                                           ? QStringLiteral("Label6_3") // the alert volume's label
                                           : QStringLiteral("lbl_") + w->objectName();
            make_label(QString::fromStdString(decl.caption), label_name, box, QRect(10, y + 2, label_width, list_height));
            w->setGeometry(10 + label_width, y, width - label_width, list_height);
            y += list_height + row_gap + 2;
        }
    }
}

void MainWindow::build_codes_panel(QWidget* panel)
{
    // Frequency: band list, frequency box and the synthesizer labels.
    auto* freq = make_group(QStringLiteral("Frequency"), QStringLiteral("fraFreq"), panel, QRect(0, 0, 310, 250));
    // The band list is built by hand, not from the declarations; selecting a band goes to
    // band_selected.
    make_label(QStringLiteral("Frequency Range"), QStringLiteral("lblRange"), freq, QRect(10, 26, 120, list_height));
    cbo_dft_ = new QComboBox(freq);
    cbo_dft_->setObjectName(QStringLiteral("cboDft"));
    for (auto band : band_names)
        cbo_dft_->addItem(qstr(band));
    cbo_dft_->setCurrentIndex(-1);
    cbo_dft_->setGeometry(135, 24, 150, list_height);
    connect(cbo_dft_, &QComboBox::currentIndexChanged, this, &MainWindow::band_selected);
    build_frequency_box(freq);
    place_group(freq, Tab::Codes, "Frequency");
    // Moves every check box under the frame, including any that build_frequency_box made, onto the
    // row at y = 218.
    for (QWidget* w : freq->findChildren<QCheckBox*>())
        w->move(w->x(), 218);

    auto* filter = make_group(QStringLiteral("Filter"), QStringLiteral("fraFilter"), panel, QRect(0, 260, 310, 240));
    build_filter_words(filter);
    place_group(filter, Tab::Codes, "Filter");
    // Shifts the filter's check boxes down by 96 while keeping their spacing.
    for (QWidget* w : filter->findChildren<QCheckBox*>())
        w->move(w->x(), w->y() + 96);

    build_capcode_rows(panel);
}

void MainWindow::build_status_panel(QWidget* panel)
{
    auto* alert = make_group(QStringLiteral("Alert"), QStringLiteral("fraAlert"), panel, QRect(0, 0, 350, 400));
    place_group(alert, Tab::Status, "Alert");
    auto* display = make_group(QStringLiteral("Display"), QStringLiteral("fraDisplay"), panel, QRect(360, 0, 350, 400));
    place_group(display, Tab::Status, "Display");
    auto* features = make_group(QStringLiteral("Features"), QStringLiteral("fraFeatures"), panel, QRect(720, 0, 360, 400));
    place_group(features, Tab::Status, "Features");

    // Battery gauge thresholds: filled with this family's voltages at start-up.
    auto* battery = make_group(QStringLiteral("Battery Gauge"), QStringLiteral("fraBattery"), panel, QRect(0, 410, 350, 120));
    // These three lists are created empty and unconnected; their items are filled in when the
    // factory table is loaded.
    const char* captions[] = {"Bat. Gauge Level-Low", "Bat. Gauge Level-Med", "Bat. Gauge Level-High"};
    for (int i = 0; i < 3; ++i) {
        // Uses the same 30-pixel pitch as place_group's list rows: the third row sits at y = 24 +
        // 2 × 30 = 84.
        const int y = 24 + i * (list_height + row_gap + 2);
        make_label(QString::fromLatin1(captions[i]), QStringLiteral("lblBatLev_%1").arg(i), battery,
                   QRect(10, y + 2, 180, list_height));
        auto* list = new QComboBox(battery);
        list->setObjectName(QStringLiteral("cboBatLev_%1").arg(i));
        list->setGeometry(190, y, 140, list_height);
    }
}

// Holds only the power-up logo frame; its controls come entirely from the declarations for that
// tab and group.
void MainWindow::build_prompts_panel(QWidget* panel)
{
    auto* power = make_group(QStringLiteral("Power Up Logo"), QStringLiteral("fraPowerUp"), panel, QRect(0, 0, 420, 120));
    place_group(power, Tab::Prompts, "Power Up");
}

// The prompt control frame sits to the right of the source prompts, both taking their controls
// from the declarations.
void MainWindow::build_source_panel(QWidget* panel)
{
    auto* source = make_group(QStringLiteral("Source Prompts"), QStringLiteral("fraSource"), panel, QRect(0, 0, 420, 480));
    place_group(source, Tab::Source, "Source Prompts");
    auto* control = make_group(QStringLiteral("Prompt Control"), QStringLiteral("fraPromptControl"), panel,
                               QRect(430, 0, 360, 120));
    place_group(control, Tab::Source, "Control");
}

void MainWindow::build_music_panel(QWidget* panel)
{
    // The options frame is filled from the declarations, like the other panels.
    auto* options = make_group(QStringLiteral("Options"), QStringLiteral("fraMusicOptions"), panel, QRect(0, 0, 360, 200));
    place_group(options, Tab::Music, "Options");
}

} // namespace meridia
