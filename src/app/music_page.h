#pragma once
#include "editor_page.h"

namespace meridia {

// The "Music & Tone" tab: the twenty melody slots with their types, the
// melody mode, and the preview.
class MusicPage : public EditorPage {
    Q_OBJECT
public:
    using EditorPage::EditorPage;

    void build(const Panels& panels) override;
    void bound_stored(const BoundControl& decl) override;

    void load_music_switches();   // type lists and the options tied to "User's Capcode Music Type"
    void read_music();
    void read_UserMsc();
    void load_reminder_row();     // slot 17 follows "Reminder Select Tone"
    void load_reminder_panel();   // Picture7 follows the reminder list
};

} // namespace meridia
