// The fields of the "Freq. & Codes" tab: model text, band and frequency with
// the synthesizer labels, the frame mask, the sixteen capcode rows and the
// filter words.
#include "table_fields.h"

#include "editors/capcode_filter.h"
#include "editors/capcode_rows.h"
#include "editors/controls.h"
#include "editors/frequency.h"
#include "editors/generic_binding.h"
#include "editors/mail_alert.h"
#include "editors/melodies.h"
#include "editors/source_prompts.h"
#include "table/factory.h"
#include "table/presets.h"

namespace meridia::cli::fields {

namespace {

// Every field in this file is listed under the caption of the Codes tab.
QString codes_tab() { return tab_name(Tab::Codes).caption; }

// A two-digit, 1-based caption: k = 0 gives "Cap #01", and k = 9 gives "Cap #10".
QString row_caption(int k) { return QStringLiteral("Cap #%1").arg(k + 1, 2, 10, QLatin1Char('0')); }

TableField top(const QString& key, const QString& caption, int stage = 0)
{
    TableField f;
    f.place = {QString(), QString(), 0, key};
    f.tab = codes_tab();
    f.caption = caption;
    f.stage = stage;
    return f;
}

// Row k is placed at section "capcodes", item "slot", number k + 1, so its JSON numbering is
// 1-based like its caption. For example, k = 2 with "Pri" gives the caption "Cap #03 Pri".
TableField row_field(int k, const QString& key, const QString& caption, int stage)
{
    TableField f;
    f.place = {QStringLiteral("capcodes"), QStringLiteral("slot"), k + 1, key};
    f.tab = codes_tab();
    f.caption = row_caption(k) + (caption.isEmpty() ? QString() : QLatin1Char(' ') + caption);
    f.stage = stage;
    return f;
}

// The window hides the odd row of a long pair: the pair is one capcode,
// set on its first row, and the pager expects both rows alike.
bool second_half(const ImportState& s, int k) { return !s.model.visible(QStringLiteral("txtAddr_%1").arg(k)); }

// The message names row k + 1 and the row before it, both 1-based. For example, k = 3 refuses Cap
// #04 and points to Cap #03. It returns whatever s.refuse returns, which every store passes on.
bool refuse_second_half(ImportState& s, int k)
{
    return s.refuse(QStringLiteral("Cap #%1 is the second half of the long capcode of Cap #%2; change that row")
                        .arg(k + 1, 2, 10, QLatin1Char('0'))
                        .arg(k, 2, 10, QLatin1Char('0')));
}

// A row control missing from the declarations is a programming error, so this throws while the
// field list is built rather than yielding a field that could not be stored.
const BoundControl& row_control(std::string_view array, int index)
{
    const BoundControl* c = find_bound(array, index);
    if (!c)
        throw std::logic_error("capcode row control missing from the declarations");
    return *c;
}

// A check box of row k, clicked as in the window.
void add_row_check(std::vector<TableField>& out, int k, int index, const QString& key, const QString& caption,
                   CapcodeOption option, bool mirrored)
{
    // The tag is looked up once, when the list is built. read decodes the check from the table
    // bytes directly, while store goes through the edit model as a click.
    const FieldTag tag = row_control("chkCtl", index).field();
    TableField f = row_field(k, key, caption, stage_rows);
    f.read = [tag](const PagerTable& t) { return QJsonValue(load_check(t, tag) == 1); };
    f.store = [index, k, mirrored](ImportState& s, const QJsonValue& v) {
        if (!v.isBool())
            return s.refuse_malformed(json_type_error(v, "true or false"));
        // Mirrored checks follow their long pair: on a hidden second row they are refused. The
        // filter check is not mirrored (add_capcode_row passes false), so it stays editable on
        // both rows.
        if (mirrored && second_half(s, k))
            return refuse_second_half(s, k);
        return s.apply(EditAction::check(ctl::chk(index), v.toBool() ? 1 : 0));
    };
    f.cover = [option, k](const PagerTable&, ByteMask& m) { capcode_option_footprint(option, k).mark(m); };
    out.push_back(std::move(f));
}

// The capcode: what its box shows, entered as if typed into the box.
TableField capcode_field(int k)
{
    TableField capcode = row_field(k, QStringLiteral("capcode"), QString(), stage_capcodes);
    capcode.read = [k](const PagerTable& t) {
        // decode_capcodes gives one optional per slot; an empty slot reads as JSON null.
        const auto v = decode_capcodes(t)[size_t(k)];
        return v ? QJsonValue(qint64(*v)) : QJsonValue(QJsonValue::Null);
    };
    capcode.store = [k](ImportState& s, const QJsonValue& v) {
        QString text;
        // A null value stores an empty box, which clears the capcode. Any other value must pass
        // typed_number, or the store stops with false.
        if (!v.isNull()) {
            const auto typed = typed_number(s, v);
            if (!typed)
                return false;
            text = *typed;
        }
        if (second_half(s, k))
            return refuse_second_half(s, k);
        // The result is checked for a refusal and for a field error; either one makes the store
        // fail.
        const EditResult r = s.model.apply(EditAction::typed(QStringLiteral("txtAddr_%1").arg(k), text));
        return !r.refused && !r.field_error;
    };
    capcode.cover = [k](const PagerTable&, ByteMask& m) { capcode_word_footprint(k).mark(m); };
    return capcode;
}

// The pair list of rows 2i and 2i + 1: "Long" joins them.
TableField length_field(int k)
{
    TableField length = row_field(k, QStringLiteral("length"), QStringLiteral("Length"), stage_pairs);
    length.read = [k](const PagerTable& t) {
        // Both rows of a pair read the same flag: k = 4 and k = 5 both read long_pair[2].
        return QJsonValue(read_CapLen(t).long_pair[size_t(k / 2)] ? QStringLiteral("long") : QStringLiteral("short"));
    };
    length.store = [k](ImportState& s, const QJsonValue& v) {
        const QStringList items = {QStringLiteral("short"), QStringLiteral("long")};
        const auto index = picked_item(s, items, v);
        if (!index)
            return false;
        // The value is checked against the items before the row, so a bad value is reported as
        // such even on an odd row.
        if (k % 2 == 1)
            return s.refuse(QStringLiteral("the length of a pair is set on its first row, Cap #%1")
                                .arg(k, 2, 10, QLatin1Char('0')));
        // The list is numbered by pair: k = 4 sets cboCapLen_2.
        return s.apply(EditAction::list(QStringLiteral("cboCapLen_%1").arg(k / 2), *index));
    };
    length.cover = [k](const PagerTable&, ByteMask& m) { long_flag_footprint(k).mark(m); };
    return length;
}

TableField type_field(int k)
{
    const QStringList type_items = {QStringLiteral("Personal"), QStringLiteral("Mail drop"), QStringLiteral("Group")};
    TableField type = row_field(k, QStringLiteral("type"), QStringLiteral("Type"), stage_rows);
    // The item index equals the MessageType value, in both read and store, so this list must keep
    // that enum's order.
    type.read = [k, type_items](const PagerTable& t) { return QJsonValue(type_items[int(message_type(t, k))]); };
    type.store = [k, type_items](ImportState& s, const QJsonValue& v) {
        const auto index = picked_item(s, type_items, v);
        if (!index)
            return false;
        if (second_half(s, k))
            return refuse_second_half(s, k);
        // "Filter to Maildrop" hides the type of Cap #02 and keeps it "Personal".
        if (k == 1 && !s.model.visible(ctl::cbo(ctl::cap2_type)) && *index != int(MessageType::Personal))
            return s.refuse(QStringLiteral("\"Filter to Maildrop\" keeps Cap #02 \"Personal\""));
        return s.apply(EditAction::list(ctl::cbo(type_index(k)), *index));
    };
    // Both the Type and the Companion bytes of the row are marked as shown by this one field.
    type.cover = [k](const PagerTable&, ByteMask& m) {
        capcode_option_footprint(CapcodeOption::Type, k).mark(m);
        capcode_option_footprint(CapcodeOption::Companion, k).mark(m);
    };
    return type;
}

TableField mail_alert_field(int k)
{
    // The items keep the order of mail_alert_items, so the position of a JSON text in this list is
    // the index the list control takes.
    QStringList alert_items;
    for (const auto& item : mail_alert_items)
        alert_items << qstr(item.text);
    TableField alert = row_field(k, QStringLiteral("mail_alert"), QStringLiteral("Alert"), stage_rows);
    alert.read = [k, alert_items](const PagerTable& t) {
        const auto index = mail_alert_index(t, k);
        // A row whose alert index cannot be read shows null.
        return index ? QJsonValue(alert_items[*index]) : QJsonValue(QJsonValue::Null);
    };
    alert.store = [k, alert_items](ImportState& s, const QJsonValue& v) {
        const auto index = picked_item(s, alert_items, v);
        if (!index)
            return false;
        if (second_half(s, k))
            return refuse_second_half(s, k);
        return s.apply(EditAction::list(QStringLiteral("cboMailAlert_%1").arg(k), *index));
    };
    alert.cover = [k](const PagerTable&, ByteMask& m) { mail_alert_footprint(k).mark(m); };
    return alert;
}

void add_capcode_row(std::vector<TableField>& out, int k)
{
    out.push_back(capcode_field(k));
    out.push_back(length_field(k));
    add_row_check(out, k, en_index(k), QStringLiteral("enabled"), QStringLiteral("En"), CapcodeOption::Enable, true);
    out.push_back(type_field(k));
    add_row_check(out, k, pri_index(k), QStringLiteral("priority"), QStringLiteral("Pri"), CapcodeOption::Priority,
                  true);
    add_row_check(out, k, manual_index(k), QStringLiteral("manual"), QStringLiteral("Manual"), CapcodeOption::Manual,
                  true);
    add_row_check(out, k, fil_index(k), QStringLiteral("filter"), QStringLiteral("Fil"), CapcodeOption::Filter, false);
    // Row 1 has no mail-drop alert.
    if (k >= mail_alert_first_slot)
        out.push_back(mail_alert_field(k));
}

TableField model_field()
{
    TableField model = top(QStringLiteral("model"), QStringLiteral("Model"));
    // It has no store, so the model is shown but not imported. Each table byte from
    // model_text_address on becomes one character, as many as model_text holds.
    model.free_text = true;
    model.read = [](const PagerTable& t) {
        QString text;
        for (int i = 0; i < int(meridia::model_text.size()); ++i)
            text += QChar(char16_t(t.at(model_text_address + i)));
        return QJsonValue(text);
    };
    model.cover = [](const PagerTable&, ByteMask& m) { model_text_footprint().mark(m); };
    return model;
}

TableField band_field()
{
    // The stored band is an index into band_names; a band the table does not resolve reads as
    // null.
    const QStringList bands = [] {
        QStringList b;
        for (auto name : band_names)
            b << qstr(name);
        return b;
    }();
    TableField band = top(QStringLiteral("band"), QStringLiteral("Frequency Range"), stage_band);
    band.read = [bands](const PagerTable& t) {
        const auto b = band_from_table(t);
        return b ? QJsonValue(bands[*b]) : QJsonValue(QJsonValue::Null);
    };
    band.store = [bands](ImportState& s, const QJsonValue& v) {
        const auto b = picked_item(s, bands, v);
        if (!b)
            return false;
        return s.apply(EditAction::list(QStringLiteral("cboDft"), *b));
    };
    band.cover = [](const PagerTable&, ByteMask& m) { band_footprint().mark(m); };
    return band;
}

TableField frequency_field()
{
    // The frequency is a whole number of 100 Hz units, entered as text typed into txtFreq after
    // typed_number accepts it.
    TableField freq = top(QStringLiteral("frequency"), QStringLiteral("Frequency (x 100 Hz)"), stage_frequency);
    freq.read = [](const PagerTable& t) { return QJsonValue(read_freq(t).toLongLong()); };
    freq.store = [](ImportState& s, const QJsonValue& v) {
        const auto typed = typed_number(s, v);
        if (!typed)
            return false;
        return s.apply(EditAction::typed(QStringLiteral("txtFreq"), *typed));
    };
    freq.cover = [](const PagerTable&, ByteMask& m) { frequency_footprint().mark(m); };
    return freq;
}

// The read-only synthesizer labels beside the frequency.
void add_synthesizer_labels(std::vector<TableField>& out)
{
    // A pointer to the PllLabels member lets one loop build all five read-only label fields.
    struct Label {
        const char* caption;
        QString PllLabels::*member;
    };
    const Label labels[] = {
        {"PLL-N:", &PllLabels::plln}, {"PLL-R:", &PllLabels::pllr},   {"INCD:", &PllLabels::incd},
        {"Channel:", &PllLabels::channel}, {"BFreq:", &PllLabels::bfreq},
    };
    for (const Label& l : labels) {
        // chopped(1) drops the trailing colon: "PLL-N:" becomes the caption "PLL-N", and the key
        // is derived from that caption.
        const QString caption = QString::fromLatin1(l.caption).chopped(1);
        TableField f = top(key_from_caption(caption), caption);
        f.place.section = QStringLiteral("synthesizer");
        f.read = [member = l.member](const PagerTable& t) { return QJsonValue(read_pll(t).*member); };
        f.cover = [member = l.member](const PagerTable&, ByteMask& m) { pll_label_footprint(member).mark(m); };
        out.push_back(std::move(f));
    }
}

// The frame mask as the pager holds it; the capcodes it follows from
// rebuild it whenever they change.
TableField frame_field()
{
    // It has no store: the frame follows from the capcodes.
    TableField frame = top(QStringLiteral("frame"), QStringLiteral("Frame"));
    frame.read = [](const PagerTable& t) { return QJsonValue(stored_frame_caption(t)); };
    frame.cover = [](const PagerTable&, ByteMask& m) { frame_footprint().mark(m); };
    return frame;
}

void add_filter_words(std::vector<TableField>& out)
{
    // j is 0-based in the control name and 1-based in the caption: j = 0 types into txtFilter_0,
    // captioned "Filter Match Word 1".
    for (int j = 0; j < filter_word_count; ++j) {
        const QString caption = QStringLiteral("Filter Match Word %1").arg(j + 1);
        TableField word = top(key_from_caption(caption), caption, stage_options);
        word.place.section = QStringLiteral("options.") + tab_name(Tab::Codes).key;
        word.free_text = true;
        word.read = [j](const PagerTable& t) { return QJsonValue(read_filter_word(t, j)); };
        word.store = [j](ImportState& s, const QJsonValue& v) {
            if (!v.isString())
                return s.refuse_malformed(json_type_error(v, "text"));
            return s.apply(EditAction::typed(QStringLiteral("txtFilter_%1").arg(j), v.toString()));
        };
        // Unlike the other footprints in this file, this one is computed from the table t itself.
        word.cover = [j](const PagerTable& t, ByteMask& m) { filter_word_footprint(t, j).mark(m); };
        out.push_back(std::move(word));
    }
}

} // namespace

// Fields are appended in order: the top block, then the rows in slot order, then the filter words.
// Each row appends its capcode, length, En, type, Pri, Manual and Fil fields, and the alert from
// mail_alert_first_slot on.
void add_codes_fields(std::vector<TableField>& out)
{
    out.push_back(model_field());
    out.push_back(band_field());
    out.push_back(frequency_field());
    add_synthesizer_labels(out);
    out.push_back(frame_field());
    for (int k = 0; k < capcode_slot_count; ++k)
        add_capcode_row(out, k);
    add_filter_words(out);
}

} // namespace meridia::cli::fields
