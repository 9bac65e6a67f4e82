// The controls of the "Prompts Edit" and "Source Prompts" tabs.
#include "main_window.h"
#include "prompts_page.h"
#include "widget_build.h"

#include "editors/logo_language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace meridia {

namespace {

constexpr int box_height = 26;
constexpr int column_pitch = 355;
constexpr int label_width = 150;
constexpr int row_pitch = 35;

// Three columns of prompts under the power-up frame. The charge prompt
// comes last: this family hides it, and its place stays at the bottom.
constexpr int prompt_columns[3][14] = {
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
    {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28},
    {29, 30, 31, 32, 50, 51, 52, 69, 70, 71, 72, 68, -1, -1},
};

QString qstr(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// Four strokes lined up the way the button aligns the text.
QIcon align_icon(PromptAlignment alignment)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2));
    const int widths[] = {14, 8, 12, 6};
    for (int row = 0; row < 4; ++row) {
        const int w = widths[row];
        const int x = alignment == PromptAlignment::Left ? 1 : alignment == PromptAlignment::Right ? 15 - w : (16 - w) / 2;
        p.drawLine(x, 2 + row * 4, x + w - 1, 2 + row * 4);
    }
    return QIcon(pm);
}

} // namespace

void PromptsPage::build(const Panels& panels)
{
    build_power_up(panel(panels, Tab::Prompts));
    build_prompt_columns(panel(panels, Tab::Prompts));
    build_source(panel(panels, Tab::Source));

    // Measures the width of a number of characters in the prompt font.
    lbl_logo_ = make_label(QString(), QStringLiteral("lblLogo"), panel(panels, Tab::Prompts), QRect(0, 0, 10, 10));
    lbl_logo_->setVisible(false);
    prompt_resize();
}

QLineEdit* PromptsPage::make_prompt_box(int i, QWidget* parent, QRect geometry)
{
    // Typing is limited by the page (see eventFilter), not by the box: a
    // text loaded from the table may be longer and must not be cut.
    auto* box = make_text_box(QStringLiteral("txtPrompt_%1").arg(i), parent, geometry, 32767);
    // The pager's display is a grid of equal cells; spaces line up only in
    // a font of equal widths.
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    box->setProperty("max_chars", prompt_length_limit(i));
    box->installEventFilter(this);
    w_.watch_text_box(box, {[this, i] { current_prompt_ = i; }, [this, i] { prompt_lost_focus(i); }, {},
                            [this](int) { state().field_error = false; }});
    return box;
}

void PromptsPage::make_align_buttons(int index, QWidget* parent, QPoint at)
{
    const struct {
        const char* name;
        const char* tip;
        PromptAlignment alignment;
    } buttons[] = {
        {"optLeft", "Align Left", PromptAlignment::Left},
        {"optCenter", "Align Center", PromptAlignment::Center},
        {"optRight", "Align Right", PromptAlignment::Right},
    };
    for (int b = 0; b < 3; ++b) {
        auto* button = new QPushButton(parent);
        button->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(buttons[b].name)).arg(index));
        button->setToolTip(QString::fromLatin1(buttons[b].tip));
        button->setIcon(align_icon(buttons[b].alignment));
        button->setGeometry(at.x() + 30 * b, at.y(), 28, box_height);
        // The power-up frame's buttons act on its own box.
        const int box = index == 1 ? power_up_prompt : -1;
        connect(button, &QPushButton::clicked, this, [this, box, button] {
            EditStep step(w_, button);
            press(button->objectName(), box);
        });
    }
}

void PromptsPage::build_power_up(QWidget* p)
{
    auto* frame = make_group(QString(), QStringLiteral("fraPowerUp"), p, QRect(0, 0, 610, 100));
    make_label(prompt_label(power_up_prompt), QStringLiteral("lblPrompt_0"), frame, QRect(10, 22, 110, 24))
        ->setToolTip(QStringLiteral("Power up prompt."));
    make_prompt_box(power_up_prompt, frame, QRect(125, 20, 160, box_height));
    make_label(QStringLiteral("Align:"), QStringLiteral("lblAlign"), frame, QRect(320, 22, 46, 24));
    make_align_buttons(1, frame, QPoint(370, 20));

    // The bound logo list with its caption, moved onto the second line.
    w_.place_group(frame, Tab::Prompts, "Power Up");
    cbo_logo_ = w_.control<QComboBox>(QStringLiteral("cbologo"));
    cbo_logo_->setGeometry(125, 60, 130, list_height);
    w_.control(QStringLiteral("lbl_cbologo"))->setGeometry(10, 62, 110, 24);

    make_label(QStringLiteral("Prompt Language Type"), QStringLiteral("lblLng"), frame, QRect(320, 62, 150, 24));
    cbo_lng_ = new QComboBox(frame);
    cbo_lng_->setObjectName(QStringLiteral("cboLng"));
    for (const auto& language : prompt_languages)
        cbo_lng_->addItem(qstr(language.text), language.value);
    cbo_lng_->setCurrentIndex(-1);
    cbo_lng_->setGeometry(470, 60, 130, list_height);
    // Only a pick of the user copies a prompt set; showing the language of
    // a loaded table must leave its prompts as they are.
    connect(cbo_lng_, &QComboBox::activated, this, [this](int index) {
        EditStep step(w_, cbo_lng_);
        cboLng_Click(index);
    });

    make_align_buttons(0, p, QPoint(630, 30));
    auto* defaults = new QPushButton(QStringLiteral("Load Default"), p);
    defaults->setObjectName(QStringLiteral("optDefault_0"));
    defaults->setToolTip(QStringLiteral("Load Default"));
    defaults->setGeometry(730, 30, 110, box_height);
    connect(defaults, &QPushButton::clicked, this, [this, defaults] {
        EditStep step(w_, defaults);
        press(defaults->objectName());
    });
}

void PromptsPage::build_prompt_columns(QWidget* p)
{
    auto* frame = make_group(QString(), QStringLiteral("fraPrompts"), p, QRect(0, 106, 1060, 500));
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 14; ++r) {
            const int i = prompt_columns[c][r];
            if (i < 0)
                continue;
            const int x = 10 + c * column_pitch;
            const int y = 10 + r * row_pitch;
            auto* label = make_label(prompt_label(i), QStringLiteral("lblPrompt_%1").arg(i), frame,
                                     QRect(x, y + 2, label_width, 24));
            if (i >= 68)
                label->setToolTip(QStringLiteral(" Small Font ( Less than 19 characters ) "));
            make_prompt_box(i, frame, QRect(x + label_width + 5, y, 160, box_height));
        }
    }
}

void PromptsPage::build_source(QWidget* p)
{
    auto* source = make_group(QStringLiteral("Source Prompts"), QStringLiteral("fraSource"), p, QRect(0, 0, 330, 480));
    w_.place_group(source, Tab::Source, "Source Prompts");
    // Each enable keeps its line; its prompt sits beside it.
    for (int i = first_source_prompt; i <= group_source_prompt; ++i) {
        QWidget* check = w_.control(QStringLiteral("chkSource_%1").arg(i));
        check->setGeometry(10, check->y(), 115, check_height);
        QLineEdit* box = make_prompt_box(i, source, QRect(130, check->y() - 1, 185, list_height));
        box->setProperty("tag", source_prompt_tag(i));
    }

    auto* control = make_group(QStringLiteral("Prompt Control"), QStringLiteral("fraPromptControl"), p,
                               QRect(340, 0, 360, 120));
    w_.place_group(control, Tab::Source, "Control");

    make_align_buttons(2, p, QPoint(340, 135));
    auto* defaults = new QPushButton(QStringLiteral("Load Default"), p);
    defaults->setObjectName(QStringLiteral("optDefault_1"));
    defaults->setToolTip(QStringLiteral("Load Default"));
    defaults->setGeometry(440, 135, 110, box_height);
    connect(defaults, &QPushButton::clicked, this, [this, defaults] {
        EditStep step(w_, defaults);
        press(defaults->objectName());
    });
}

} // namespace meridia
