#pragma once
#include "editor_page.h"
#include "editors/capcode_codec.h"
#include "editors/prompts.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace meridia {

// The "Prompts Edit" and "Source Prompts" tabs: the display prompts, the
// power-up frame with logo font and language, and the per-capcode source
// prompts with their enables.
class PromptsPage : public EditorPage {
    Q_OBJECT
public:
    using EditorPage::EditorPage;

    void build(const Panels& panels) override;
    void bound_shown(const BoundControl& decl, const EditResult& result) override;

    void load_logo();          // cbologo from its font bits (logo_index)
    void load_language();      // cboLng from the language bits (language_index); never copies a prompt set
    void read_prompt();
    void prompt_resize();      // after the window has scaled its controls

    // For the capcode rows.
    // A capcode entry filled source prompt box result.prompt_entered ("Auto Cap.").
    void auto_cap_shown(const EditResult& result);
    // Runs the click of chkSource(index) again with the value it shows, so
    // that the enable is written under the current pairing.
    void source_enable_clicked(int index);

    // The box the alignment buttons and "Load Default" act on: the prompt
    // box that last received the focus.
    int current_prompt() const { return current_prompt_; }

    // A prompt button pressed: the alignment buttons "optLeft_n",
    // "optCenter_n", "optRight_n" of the "Prompts Edit" tab (n = 0), the
    // power-up frame (1) and the "Source Prompts" tab (2), and "Load
    // Default" ("optDefault_0", "optDefault_1"). It acts on `box`, or on the
    // prompt box that last had the focus.
    void press(const QString& button, int box = -1);
    // The user picked a language (also when it is the one shown).
    void cboLng_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_power_up(QWidget* panel);
    void build_prompt_columns(QWidget* panel);
    void build_source(QWidget* panel);
    QLineEdit* make_prompt_box(int i, QWidget* parent, QRect geometry);
    void make_align_buttons(int index, QWidget* parent, QPoint at);

    QLineEdit* prompt_box(int i) const;
    const PairLengths& pairs() const;

    void prompt_lost_focus(int i);
    void store_box(int i);
    void entered(QLineEdit* box, const EditResult& result);
    void cbologo_Click();
    void apply_logo_font();
    void size_to_characters(QLineEdit* box, int chars);

    int current_prompt_ = 0;
    QComboBox* cbo_lng_ = nullptr;
    QComboBox* cbo_logo_ = nullptr;
    QLabel* lbl_logo_ = nullptr;
};

} // namespace meridia
