#pragma once
#include "core/messages.h"
#include "editors/bound_fields.h"
#include "editors/capcode_codec.h"
#include "editors/coded_list.h"
#include "editors/footprint.h"
#include "editors/edit_model.h"
#include "table/pager_table.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace meridia::cli {

// The bits of the table that some field shows, byte by byte: the fields
// mark the footprints of the editors they show.
using meridia::ByteMask;

// Where a field sits in the table document: a key of the top level, of an
// object ("synthesizer", "passwords", "options.alerts_status"), or of an
// item of a list ("capcodes"), which is found by its number ("slot" 3).
struct FieldPlace {
    QString section; // "" for the top level
    QString item_key; // "slot" or "box" for an item of a list; "" otherwise
    int item = 0;
    QString key;

    bool in_list() const { return !item_key.isEmpty(); }
    QString path() const; // "capcodes[slot=3].enabled", "options.alerts_status.read_time_out"
};

// The texts a rule shows while a field is stored are held back: a refusal
// reaches the user as one line naming the field, and the notes of a store
// that went through are passed on afterwards. Questions go straight
// through, since someone has to answer them.
class HeldMessages : public Messages {
public:
    explicit HeldMessages(Messages& out) : out_(out) {}
    void info(const QString& text, Icon icon = Icon::None) override;
    bool ask_yes_no(const QString& text, Icon icon = Icon::Warning) override { return out_.ask_yes_no(text, icon); }
    std::optional<QString> ask_password(const QString& prompt, const QString& title = {}) override
    {
        return out_.ask_password(prompt, title);
    }
    void pass_on();
    QString take(); // the held texts, one a line

private:
    Messages& out_;
    QList<std::pair<QString, Icon>> held_;
};

// What an import carries from one stored field to the next: the table, and
// the edit model that holds what the window would hold besides it (the
// capcode boxes with their pair lists, the last alert tone picked, what
// the rules' controls show).
struct ImportState {
    ImportState(PagerTable& t, HeldMessages& m);

    PagerTable& table;
    HeldMessages& messages;
    EditModel model;
    CapcodeRows& rows; // the model's
    bool battery_levels_changed = false; // their order is judged when all are stored
    QString refusal; // why the last store refused, when no rule said so
    // The document itself is wrong there (a value of the wrong type, a
    // number that is no whole number): bad input, not a rule's refusal.
    bool malformed = false;

    bool refuse(const QString& why)
    {
        refusal = why;
        return false;
    }
    bool refuse_malformed(const QString& why)
    {
        malformed = true;
        return refuse(why);
    }
    // The user's action in the window with every rule that follows it;
    // false, with the reason, when the rules refused it.
    bool apply(const EditAction& action);
};

namespace fields {
// A number as the user would type it into its box: JSON numbers must be
// whole (1500000.7 is no capcode nor frequency), text is taken as typed.
// Nothing, with the state's refusal set, for anything else.
std::optional<QString> typed_number(ImportState& s, const QJsonValue& v);
// The entry of a list the value names; nothing, with the state's refusal
// set, for a value that is no text (malformed) or names no entry.
std::optional<int> picked_item(ImportState& s, const QStringList& items, const QJsonValue& v);
} // namespace fields

// The order in which an import stores fields, as the window's rules depend
// on each other: the band brings the preset the frequency is checked
// against; capcodes are stored under the pairing and the row switches
// follow them; "Multiple Source Prompt" changes the "Prompt Control" list;
// the language replaces the prompts; the source prompts follow "Prompt
// Control" and their enables; "Multiple Tone" decides the melody encoding.
enum Stage : int {
    stage_band,
    stage_frequency,
    stage_pairs,
    stage_capcodes,
    stage_rows,
    stage_options,
    stage_prompt_control,
    stage_language,
    stage_prompts,
    stage_source_enables,
    stage_source_texts,
    stage_melody_types,
    stage_melodies,
    stage_passwords,
};

// One value an editor of the window shows, with the way the window stores
// it, at its stage of an import.
struct TableField {
    FieldPlace place;
    QString tab;     // the tab the window shows it on
    QString caption; // what the window calls it
    bool free_text = false;
    int stage = 0;
    std::function<QJsonValue(const PagerTable&)> read;
    std::function<bool(ImportState&, const QJsonValue&)> store; // empty: shown only, never set
    std::function<void(const PagerTable&, ByteMask&)> cover;
};

// Every field, in the order of the tabs and of their frames.
const std::vector<TableField>& table_fields();

// The tabs, in the order of their buttons: caption and document key.
struct TabName {
    Tab tab;
    QString caption;
    QString key;
};
const std::array<TabName, 5>& tab_names();
const TabName& tab_name(Tab tab);

// A document key from a caption: lower case, words joined by "_", the
// mnemonic "&&" and apostrophes dropped ("User's Capcode Music Type" ->
// "users_capcode_music_type", "Vibrate && Alert At Priority" ->
// "vibrate_alert_at_priority").
QString key_from_caption(const QString& caption);

// Shared pieces of the field lists.
namespace fields {

// What the window does to the table whenever it reloads every control
// after an edit: the alert volume list clamps its byte, the contrast
// slider writes back the value it shows, and the frame mask is rebuilt.
void window_reload(PagerTable& t);

QString json_type_error(const QJsonValue& v, const char* wanted);
std::optional<int> item_index(const QStringList& items, const QJsonValue& v);
QString items_refusal(const QStringList& items);
QString qstr(std::string_view s);

// The field groups, each in its tab's order.
void add_codes_fields(std::vector<TableField>& out);
void add_option_fields(std::vector<TableField>& out);
void add_status_fields(std::vector<TableField>& out); // part of the options
void add_text_fields(std::vector<TableField>& out);

} // namespace fields

} // namespace meridia::cli
