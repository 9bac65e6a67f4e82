#pragma once
#include "bound_fields.h"
#include "capcode_codec.h"
#include "capcode_rows.h"
#include "core/messages.h"
#include "table/pager_table.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace meridia {

// A user's action on one control of the window, named by the control's
// object name ("chkCtl_35", "chkMenu_6", "cboTone", "cboCapLen_2",
// "txtAddr_3", "Slider1").
struct EditAction {
    enum class Kind { Check, List, Text, Slider, Button };
    Kind kind = Kind::Check;
    QString control;
    // The check box's new state (0, 1, 2 greyed), the list entry picked, the
    // slider's value, or the box a button acts on.
    int value = 0;
    QString text;  // what was typed into a box, as the box holds it when it is left; a button: its box's text
    int baseline = 0; // a slider: the value it was last loaded with

    static EditAction check(const QString& control, int value) { return {Kind::Check, control, value, {}}; }
    static EditAction list(const QString& control, int index) { return {Kind::List, control, index, {}}; }
    static EditAction typed(const QString& control, const QString& text) { return {Kind::Text, control, 0, text}; }
    static EditAction slider(const QString& control, int value, int baseline)
    {
        return {Kind::Slider, control, value, {}, baseline};
    }
    static EditAction button(const QString& control, int box, const QString& box_text = {})
    {
        return {Kind::Button, control, box, box_text};
    }
};

// What an action or a load changed in one control. Only the parts set
// changed; a view applies them without running the control's own events.
struct ControlChange {
    QString control;
    std::optional<int> value; // check state or list entry
    std::optional<bool> visible;
    std::optional<bool> enabled; // the rules' word; "Write" mode locks editors whatever it says
    std::optional<QString> text;
    std::optional<QString> tooltip;
    std::optional<QStringList> items; // a list's entries, set before its value
    std::optional<int> grey; // a label's text colour: this level of red, green and blue alike
};

struct EditResult {
    // The action was not taken as asked (a rule said no, or a question was
    // answered No); the changes put the controls back.
    bool refused = false;
    QString refusal; // why, when no message said it
    std::vector<ControlChange> changes; // in the order the rules made them
    bool reload = false;   // the rules changed more than they show: reload every control
    bool prompts_loaded = false; // prompts were stored by a rule: the prompt boxes show the table again
    int prompt_entered = -1;     // the prompt box a rule filled and stored ("Auto Cap.")
    QString refocus;             // the box that takes the focus back after its entry was refused
    bool field_error = false;    // an entry was left wrong: the next transfer command does nothing
    bool user_contrast = false;  // the contrast left the value it was loaded with: a guarded write keeps it
};

// The edit rules of the window, free of widgets. It holds the table, the
// messages, and what the window holds besides the table that the rules
// read: the capcode boxes with their pair lists, the last alert tone
// picked, and the value, visibility and enabled state of the controls the
// rules govern. The window's pages turn widget events into actions and
// show the result; `meridia-cli import` applies the same actions.
class EditModel {
public:
    EditModel(PagerTable& table, Messages& messages);

    // Runs the action and every rule that follows it, including the clicks
    // of the boxes the rules check for the user.
    EditResult apply(const EditAction& action);

    // What the governed controls show for the table as it is (after Open,
    // a pager read, undo, or any reload). The capcode boxes are read under
    // the pairing the rows hold; read_pairs() takes the table's first.
    EditResult load_view();
    EditResult read_pairs();
    // The band list shows the band a new table belongs to (none: it stays).
    EditResult read_band();

    // The controls of a frame mask, for the rules the
    // window runs outside an action (a typed capcode, the batch increase).
    EditResult frame_shown(const FrameView& frame);
    // What the source prompt enables and boxes let the user touch, once the
    // enables show the table.
    EditResult source_prompts_loaded();
    // The contrast labels once the slider shows the loaded value `baseline`:
    // the preview's grey is the loaded value's, not a moved one's.
    EditResult contrast_loaded(int baseline);

    CapcodeRows& rows() { return rows_; }
    const CapcodeRows& rows() const { return rows_; }
    int tone_index() const { return tone_index_; }

    // The state of a governed control as the rules last left it.
    int value(const QString& control) const;
    bool visible(const QString& control) const;
    bool enabled(const QString& control) const;
    int check(int index) const; // chkCtl(index) as the table gives it

private:
    struct ControlState {
        int value = -1;
        bool visible = true;
        bool enabled = true;
    };

    template <typename Rules>
    EditResult building(Rules&& rules);
    void run(const EditAction& action);
    ControlChange& change(const QString& control);
    void set_value(const QString& control, int v);
    void set_visible(const QString& control, bool on);
    void set_enabled(const QString& control, bool on);
    void set_text(const QString& control, const QString& text);
    void set_grey(const QString& control, int grey);
    void refuse(const QString& why = {});

    void text_entered(const QString& control, const QString& text);
    void bound_check(const BoundControl& decl, int value);
    void bound_list(const BoundControl& decl, int index);
    void check_stored(int index);
    void list_stored(const BoundControl& decl, int index);
    void cascade_check(int index, int value);

    // Alerts & Status (edit_model_status.cpp)
    void menu_clicked(int entry, bool off);
    void menu_icon(int entry);
    void user_music_type_clicked();
    void always_vibrate_clicked();
    void tone_picked(int index);
    void mail_alert_switched(bool on);
    void alert_rows_shown(const std::array<bool, capcode_slot_count>& rows);
    void mail_alert_values();
    void reminder_row_shown();
    bool coded_list_picked(const std::pair<QString, int>& name, int index);
    void slider_moved(const EditAction& action);
    void load_status_view();

    // Freq. & Codes (edit_model_codes.cpp)
    void row_check_stored(int index);
    void message_type_picked(int k);
    void alert_rows_shown(const std::vector<AlertRowVisibility>& rows);
    void filter_to_maildrop_clicked();
    void pair_length_picked(int i, bool to_long);
    void pair_follow_ups(int i, bool joined);
    void band_picked(int band);
    void frequency_typed(const QString& text);
    void band_shown();
    void show_frame(const FrameView& frame);
    void show_pairs(const PairLengthView& view);
    void show_capcode_texts();
    void capcode_typed(int k, const QString& text);
    void auto_cap(int k);

    // Source Prompts and Music & Tone (edit_model_prompts.cpp)
    void prompt_control_picked();
    void prompt_control_list_shown();
    void source_enable_clicked(int index, int value);
    void source_prompts_usable();
    void source_enables_loaded();
    void music_type_picked(int slot, int entry);
    void prompt_typed(int i, const QString& text);
    void prompt_button(const QString& button, int i, const QString& text);
    void melody_typed(int slot, const QString& text);
    void password_typed(const QString& text);
    void rw_password_typed(const QString& text);
    void load_prompt_view();

    PagerTable& t_;
    Messages& messages_;
    CapcodeRows rows_;
    int tone_index_ = 0;       // the tone to bring back when the capcode's own melody is switched off
    int source_mode_before_ = 0; // the source prompt mode the controls last showed
    QHash<QString, ControlState> controls_;
    EditResult* out_ = nullptr; // the result being built
};

} // namespace meridia
