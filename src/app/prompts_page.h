#pragma once
#include "editor_page.h"

namespace meridia {

// The "Prompts Edit" and "Source Prompts" tabs: the display prompts, the
// power-up frame with logo font and language, and the per-capcode source
// prompts with their enables.
class PromptsPage : public EditorPage {
    Q_OBJECT
public:
    using EditorPage::EditorPage;

    void build(const Panels& panels) override;
    void bound_stored(const BoundControl& decl) override;

    void load_logo();          // cbologo from 0x3F
    void load_language();      // cboLng from 0x3E
    void read_prompt();
    void read_SourcePrompt();
    void prompt_resize();
};

} // namespace meridia
