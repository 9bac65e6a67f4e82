#include "prompts_page.h"
#include "main_window.h"
#include "widget_build.h"

#include "table/pager_table.h"

#include <QComboBox>
#include <QGroupBox>

namespace meridia {

void PromptsPage::build(const Panels& panels)
{
    auto* power = make_group(QStringLiteral("Power Up Logo"), QStringLiteral("fraPowerUp"), panel(panels, Tab::Prompts),
                             QRect(0, 0, 420, 120));
    w_.place_group(power, Tab::Prompts, "Power Up");

    QWidget* source_panel = panel(panels, Tab::Source);
    auto* source = make_group(QStringLiteral("Source Prompts"), QStringLiteral("fraSource"), source_panel,
                              QRect(0, 0, 420, 480));
    w_.place_group(source, Tab::Source, "Source Prompts");
    auto* control = make_group(QStringLiteral("Prompt Control"), QStringLiteral("fraPromptControl"), source_panel,
                               QRect(430, 0, 360, 120));
    w_.place_group(control, Tab::Source, "Control");
}

void PromptsPage::bound_stored(const BoundControl& decl)
{
    if (decl.array == "chkSource" && decl.field().kind == FieldKind::ChkSource)
        if (QWidget* prompt = w_.control(QStringLiteral("txtPrompt_%1").arg(decl.index)))
            prompt->setEnabled(tbl_read_bits(state().table, decl.field().address, 0, 8) != 0);
}

void PromptsPage::load_logo()
{
    auto* logo = w_.control<QComboBox>(QStringLiteral("cbologo"));
    const int v = tbl_read_bits(state().table, 0x3F, 0, 4);
    if (v == 0)
        logo->setCurrentIndex(0);
    else if (v == 2)
        logo->setCurrentIndex(1);
}

void PromptsPage::load_language() {}
void PromptsPage::read_prompt() {}
void PromptsPage::read_SourcePrompt() {}
void PromptsPage::prompt_resize() {}

} // namespace meridia
