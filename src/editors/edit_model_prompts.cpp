// The edit model's rules of the "Source Prompts" tab: "Prompt Control" and
// the "Manual Write" switch that follows it.
#include "controls.h"
#include "edit_model.h"
#include "generic_binding.h"
#include "source_prompts.h"

namespace meridia {

// "Prompt Control" after its store. "Auto Cap." asks first; without a Yes
// the old mode goes back into the table and the list.
void EditModel::prompt_control_picked()
{
    const int before = source_mode_before_;
    switch (prompt_control_stored(t_, before, messages_)) {
    case PromptControlAnswer::Reverted: {
        const int index = before - check(ctl::multiple_source_prompt);
        if (index >= 0 && index < int(prompt_control_list(t_).items.size()))
            set_value(ctl::cbo(ctl::prompt_control), index);
        refuse(QStringLiteral("not changed: the question was answered No"));
        return;
    }
    case PromptControlAnswer::LoadCapcodes:
        load_capcodes_as_prompts(t_, rows_.text, rows_.long_pair, messages_);
        out_->prompts_loaded = true;
        break;
    case PromptControlAnswer::Applied:
        break;
    }
    load_prompt_view();
    if (source_prompt_mode(t_) == source_mode_disable) {
        set_value(ctl::chk(ctl::source_manual_write), 0);
        clear_manual_write(t_);
    }
}

void EditModel::load_prompt_view()
{
    source_mode_before_ = source_prompt_mode(t_);
    set_visible(ctl::chk(ctl::source_manual_write), source_mode_before_ != source_mode_disable);
}

} // namespace meridia
