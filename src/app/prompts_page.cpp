// What the prompt controls do: loading the boxes, storing what is typed,
// the alignment buttons, the source-prompt enables and "Prompt Control",
// the logo font and the language.
#include "prompts_page.h"
#include "codes_page.h"
#include "main_window.h"

#include "editors/controls.h"
#include "editors/logo_language.h"
#include "editors/source_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace meridia {

namespace {

int check_state_value(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

} // namespace

QLineEdit* PromptsPage::prompt_box(int i) const { return w_.control<QLineEdit>(QStringLiteral("txtPrompt_%1").arg(i)); }

const PairLengths& PromptsPage::pairs() const { return w_.codes().rows().long_pair; }

// ---- prompt boxes ----------------------------------------------------------

void PromptsPage::read_prompt()
{
    for (int i : prompt_boxes())
        if (QLineEdit* box = prompt_box(i))
            box->setText(meridia::read_prompt(state().table, i));
}

void PromptsPage::prompt_lost_focus(int i)
{
    if (prompt_edited(state().table, i, prompt_box(i)->text()))
        store_box(i);
}

// Stores box i as it reads now, its pair partner with it, and shows every
// prompt as the table has it. A refused text stays in the box for the user
// to correct, and a transfer started meanwhile does not run over it.
void PromptsPage::store_box(int i)
{
    QLineEdit* box = prompt_box(i);
    entered(box, w_.apply(EditAction::typed(box->objectName(), box->text())));
}

void PromptsPage::entered(QLineEdit* box, const EditResult& result)
{
    if (result.refused) {
        state().field_error = true;
        w_.return_focus(box);
    } else if (result.prompts_loaded) {
        read_prompt();
    }
}

void PromptsPage::press(const QString& button, int box)
{
    if (box >= 0)
        current_prompt_ = box;
    QLineEdit* shown = prompt_box(current_prompt_);
    if (!shown)
        return;
    entered(shown, w_.apply(EditAction::button(button, current_prompt_, shown->text())));
}

// Typing stops at the box's limit, as it always has; a longer text put in
// by the program stays whole and can still be shortened.
bool PromptsPage::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || event->type() != QEvent::KeyPress)
        return EditorPage::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int limit = box->property("max_chars").toInt();
    const int room = limit - int(box->text().size() - box->selectedText().size());
    if (key->matches(QKeySequence::Paste)) {
        const QString pasted = QApplication::clipboard()->text().section(QLatin1Char('\n'), 0, 0);
        if (room > 0)
            box->insert(pasted.left(room));
        return true;
    }
    const QString typed = key->text();
    if (!typed.isEmpty() && typed[0].isPrint() && !(key->modifiers() & Qt::ControlModifier))
        return room < typed.size();
    return false;
}

// ---- logo font and language ------------------------------------------------

void PromptsPage::load_logo()
{
    if (const auto index = logo_index(state().table, find_bound("cbologo")->field()))
        cbo_logo_->setCurrentIndex(*index);
    apply_logo_font();
}

void PromptsPage::cbologo_Click()
{
    apply_logo_font(); // stored by the edit model
}

// The power-up box follows the font the pager shows it in.
void PromptsPage::apply_logo_font()
{
    const LogoFontView view = logo_font_view(cbo_logo_->currentIndex());
    QLineEdit* box = prompt_box(power_up_prompt);
    QFont font = box->font();
    font.setBold(view.bold);
    box->setFont(font);
    box->setProperty("max_chars", view.max_length);
    size_to_characters(box, view.width_chars);
}

// lblLogo, in the box's font, measures the characters; the box adds its
// frame and text margins.
void PromptsPage::size_to_characters(QLineEdit* box, int chars)
{
    lbl_logo_->setFont(box->font());
    lbl_logo_->setText(QString(chars, QLatin1Char(' ')));
    const int frame = 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) + 4;
    box->resize(lbl_logo_->fontMetrics().horizontalAdvance(lbl_logo_->text()) + frame, box->height());
}

void PromptsPage::load_language()
{
    if (const auto index = language_index(state().table))
        cbo_lng_->setCurrentIndex(*index);
}

void PromptsPage::cboLng_Click(int index)
{
    if (index < 0)
        return;
    w_.apply(EditAction::list(cbo_lng_->objectName(), index));
    read_prompt();
}

void PromptsPage::prompt_resize()
{
    // The font is applied without storing it: resizing the window must not
    // write a value into a table whose logo value the list cannot show.
    apply_logo_font();
    for (int i : prompt_boxes()) {
        QLineEdit* box = prompt_box(i);
        if (!box || i == power_up_prompt)
            continue;
        int chars = 21;
        if (prompt_group(i) == PromptGroup::AlertMode)
            chars = 19;
        else if (is_source_prompt(i) && i != group_source_prompt)
            chars = 22;
        size_to_characters(box, chars);
    }
}

// ---- source prompts --------------------------------------------------------

void PromptsPage::source_enable_clicked(int index)
{
    auto* box = w_.control<QCheckBox>(QStringLiteral("chkSource_%1").arg(index));
    w_.apply(EditAction::check(box->objectName(), check_state_value(box)));
}

void PromptsPage::auto_cap_shown(const EditResult& result)
{
    current_prompt_ = result.prompt_entered;
    // A refused text stays in its box, which takes the focus back.
    if (result.prompts_loaded)
        read_prompt();
}

// "Prompt Control" was picked: the source prompts show what the edit model
// left, the capcodes loaded as prompts with the focus after the last.
void PromptsPage::bound_shown(const BoundControl& decl, const EditResult& result)
{
    if (decl.array == "cbologo") {
        cbologo_Click();
    } else if (decl.array == "cboCtl" && decl.index == ctl::prompt_control && !result.refused
               && result.prompts_loaded) {
        current_prompt_ = first_source_prompt + capcode_slot_count - 1;
        read_prompt();
    }
}

} // namespace meridia
