#include "music_page.h"
#include "main_window.h"
#include "widget_build.h"

#include <QCheckBox>
#include <QGroupBox>

namespace meridia {

void MusicPage::build(const Panels& panels)
{
    auto* options = make_group(QStringLiteral("Options"), QStringLiteral("fraMusicOptions"), panel(panels, Tab::Music),
                               QRect(0, 0, 360, 200));
    w_.place_group(options, Tab::Music, "Options");
}

void MusicPage::bound_stored(const BoundControl& decl) { Q_UNUSED(decl); }

void MusicPage::load_music_switches()
{
    const bool own_melodies = w_.check_value(35) == 1;
    w_.chk(45)->setVisible(own_melodies);
    w_.chk(47)->setVisible(own_melodies);
}

void MusicPage::read_music() {}
void MusicPage::read_UserMsc() {}
void MusicPage::load_reminder_row() {}
void MusicPage::load_reminder_panel() {}

} // namespace meridia
