#pragma once
#include "editor_page.h"
#include "editors/melodies.h"

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace meridia {

class ToneOutput;

// The "Music & Tone" tab: the twenty melody slots with their types, the
// melody mode, and the preview.
class MusicPage : public EditorPage {
    Q_OBJECT
public:
    explicit MusicPage(MainWindow& window);
    ~MusicPage() override;

    void build(const Panels& panels) override;
    void bound_shown(const BoundControl& decl, const EditResult& result) override;

    void read_music();
    void read_UserMsc();

    void cboMusicType_Click(int index);

    void cmdMusic_Click(int index); // "Preview": returns when the preview ends
    void cmdStop_Click(int index);  // "Stop"
    bool music_playing() const { return music_playing_; }

    // Called with true before a preview starts and with false when it
    // returns: the board watch pauses meanwhile.
    std::function<void(bool playing)> on_preview;

    // The sound of the preview; the sound device unless a test hands in its
    // own (the page does not own it then).
    void set_tone_output(ToneOutput* out) { tone_ = out; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_row(int k, QWidget* parent, int y);
    void txtUser_LostFocus(int index);
    void store_box(int index);
    bool txtUser_KeyPress(int index, QChar key); // false drops the key
    void show_previewing(int playing_row);
    ToneOutput& tone();

    QWidget* picSet7_ = nullptr;
    QGroupBox* picture7_ = nullptr;
    std::array<QLabel*, melody_slot_count> lblCapMsc_{};
    std::array<QComboBox*, melody_slot_count> cboMusicType_{};
    std::array<QLineEdit*, melody_slot_count> txtUser_{};
    std::array<QPushButton*, melody_slot_count> cmdMusic_{};
    std::array<QPushButton*, melody_slot_count> cmdStop_{};
    bool music_playing_ = false;
    ToneOutput* tone_ = nullptr;
    std::unique_ptr<ToneOutput> own_tone_;
};

} // namespace meridia
