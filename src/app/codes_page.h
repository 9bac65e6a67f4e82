#pragma once
#include "editor_page.h"
#include "editors/capcode_rows.h"

#include <vector>

class QComboBox;
class QGroupBox;
class QScrollBar;

namespace meridia {

// The "Freq. & Codes" tab: band list, frequency box and synthesizer labels,
// the sixteen capcode rows with their pair lists and the frame mask, and
// the filter words.
class CodesPage : public EditorPage {
    Q_OBJECT
public:
    using EditorPage::EditorPage;

    void build(const Panels& panels) override;

    void setup_scroll();          // start-up: row pitch and the scroll bar's range
    void select_first_band();     // start-up: the first band, applied as a pick

    // Loaders.
    void read_dftaddr();
    void read_CapLen();
    void set_frame();
    void read_freq();             // with read_pll and read_BaseFreq
    void read_Prio_Word();        // the filter words

    // Batch mode: the capcode of row `index` goes up by one after a pager
    // has been written and verified.
    void increase_capcode(int index);

    CapcodeRows& rows(); // the edit model's capcode boxes and pair lists
    int row_pitch() const { return row_pitch_; }

private:
    void build_frequency(QGroupBox* box);
    void build_filter_words(QGroupBox* box);
    void build_rows(QWidget* panel);
    void build_row(int k);

    void band_selected(int band);
    void capcode_lost_focus(int k);
    void pair_length_clicked(int i, int index);
    void freq_key_up();
    void freq_lost_focus();
    void filter_lost_focus(int j);

    void apply_frame(const FrameView& frame);
    void show_capcode_texts();

    QComboBox* cbo_dft_ = nullptr;
    QWidget* picture1_ = nullptr;
    QWidget* picture2_ = nullptr;
    QScrollBar* vscroll1_ = nullptr;
    int row_pitch_ = 0;
};

} // namespace meridia
