// Sequences of edits, each made once in a running main window (clicks,
// picks and typing, by the controls' names) and once through the command
// line's import (the same field edits of the exported document, one import
// per edit, in the window's order), on every table of tests/corpus: after
// each edit both give the same table bytes and the same messages in the
// same order, questions answered alike. The rules that run after an edit
// depend on what earlier edits left behind, which single edits never meet.
#include "../app/window_fixture.h"
#include "cli/table_json.h"
#include "table/table_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace meridia;
using namespace meridia::cli;

namespace {

// One user's edit: the control and what is done to it, and the document
// field that holds what it shows.
struct Step {
    QString control;
    QString value;       // a check box: "on" or "off"; a list: the entry; a text box: what is typed
    QString field;       // "options.music_tone.always_vibrate", "capcodes[slot=3].capcode", "band"
    QList<bool> answers; // to the questions the edit asks, in order
    // Made only where the window shows the control, as on some tables it
    // does not (a long pair hides its second row); otherwise a control the
    // user cannot reach fails the sequence.
    bool when_shown = false;
};

struct Sequence {
    const char* name;
    QList<Step> steps;
};

Step set(const QString& control, bool on, const QString& field)
{
    return {control, on ? QStringLiteral("on") : QStringLiteral("off"), field, {}};
}
Step pick(const QString& control, const QString& entry, const QString& field, QList<bool> answers = {})
{
    return {control, entry, field, answers};
}
Step type(const QString& control, const QString& text, const QString& field)
{
    return {control, text, field, {}};
}
Step when_shown(Step s)
{
    s.when_shown = true;
    return s;
}

const QString music_type = QStringLiteral("options.music_tone.users_capcode_music_type");
const QString always_vibrate = QStringLiteral("options.music_tone.always_vibrate");
const QString manual_write = QStringLiteral("options.music_tone.manual_write");
const QString multiple_tone = QStringLiteral("options.music_tone.multiple_tone");
const QString silent_off = QStringLiteral("options.alerts_status.silent_off_alert_disable");
const QString prompt_control = QStringLiteral("options.source_prompts.prompt_control");
const QString multiple_source = QStringLiteral("options.source_prompts.multiple_source_prompt");
const QString filter_to_maildrop = QStringLiteral("options.freq_codes.filter_to_maildrop");
const QString mail_alert = QStringLiteral("options.alerts_status.mail_alert");
const QString tone = QStringLiteral("options.alerts_status.default_alert_tone");
const QString reminder = QStringLiteral("options.alerts_status.reminder_duration_control");

// chkMenu_t, "Set Alert Type Off" (6) among them.
Step menu(int t, bool off)
{
    static const char* const keys[] = {"zoom_in_out_off", "set_scroll_off",      "set_time_off", "set_alarm_off",
                                       "auto_sleep_off",  "power_off_off",       "set_alert_type_off", "cap_on_off"};
    return set(QStringLiteral("chkMenu_%1").arg(t), off,
               QStringLiteral("options.alerts_status.") + QLatin1String(keys[t]));
}

QString row(int slot, const char* key)
{
    return QStringLiteral("capcodes[slot=%1].%2").arg(slot).arg(QLatin1String(key));
}
QString battery(const char* level)
{
    return QStringLiteral("options.alerts_status.bat_gauge_level_") + QLatin1String(level);
}
QString melody(int slot) { return QStringLiteral("melodies[slot=%1].melody").arg(slot); }
QString source(int box, const char* key)
{
    return QStringLiteral("source_prompts[box=%1].%2").arg(box).arg(QLatin1String(key));
}

// The cascades of rules, each from the table as the corpus has it.
const QList<Sequence>& sequences()
{
    // "Always Vibrate" keeps "Set Alert Type Off" checked and locked; its
    // box shows while the capcodes have melodies of their own.
    const QList<Step> alert_type_free = {set("chkCtl_35", true, music_type), set("chkCtl_45", false, always_vibrate)};
    static const QList<Sequence> all = {
        {"music type off, on, off with vibrate",
         {set("chkCtl_35", false, music_type), set("chkCtl_35", true, music_type),
          set("chkCtl_45", true, always_vibrate), set("chkCtl_47", true, manual_write),
          set("chkCtl_35", false, music_type), set("chkCtl_35", true, music_type),
          set("chkCtl_45", false, always_vibrate)}},
        {"alert type off with silent-off alert",
         alert_type_free + QList<Step>{menu(6, true), menu(6, false), set("chkCtl_4", false, silent_off),
                                       menu(6, true), set("chkCtl_35", false, music_type), menu(6, false),
                                       set("chkCtl_35", true, music_type), set("chkCtl_45", true, always_vibrate)}},
        {"menu switches down to the last",
         alert_type_free + QList<Step>{menu(0, true), menu(1, true), menu(2, true), menu(3, true), menu(4, true),
                                       menu(5, true), menu(6, true), menu(7, true), menu(0, false)}},
        {"tone picked, music type on and off",
         alert_type_free + QList<Step>{set("chkCtl_35", false, music_type), menu(6, true),
                                       pick("cboTone", QStringLiteral("Tone 3"), tone),
                                       set("chkCtl_35", true, music_type), set("chkCtl_35", false, music_type)}},
        {"auto cap. prompts from the capcodes",
         {pick("cboCtl_2", QStringLiteral("Auto Cap."), prompt_control, {false}),
          pick("cboCtl_2", QStringLiteral("Auto Cap."), prompt_control, {true}),
          type("txtAddr_2", QStringLiteral("1234321"), row(3, "capcode")),
          when_shown(type("txtAddr_3", QStringLiteral("77"), row(4, "capcode"))),
          pick("cboCtl_2", QStringLiteral("Disable"), prompt_control),
          pick("cboCtl_2", QStringLiteral("Backward"), prompt_control)}},
        {"pair long and short again with prompts and melodies",
         {pick("cboCtl_2", QStringLiteral("Backward"), prompt_control),
          set("chkSource_37", true, source(37, "enabled")),
          type("txtPrompt_37", QStringLiteral("WARD 5"), source(37, "text")),
          set("chkCtl_66", false, multiple_tone), type("txtUser_4", QStringLiteral("1101"), melody(5)),
          pick("cboCapLen_2", QStringLiteral("Long"), row(5, "length")),
          pick("cboCapLen_2", QStringLiteral("Short"), row(5, "length")),
          set("chkCtl_66", true, multiple_tone), type("txtUser_4", QStringLiteral("CDEcde0G"), melody(5)),
          pick("cboCapLen_2", QStringLiteral("Long"), row(5, "length")),
          pick("cboCapLen_0", QStringLiteral("Short"), row(1, "length")),
          set("chkSource_37", false, source(37, "enabled"))}},
        {"ten digits on a pair made long",
         {pick("cboCapLen_2", QStringLiteral("Long"), row(5, "length")),
          type("txtAddr_4", QStringLiteral("4000000001"), row(5, "capcode")),
          pick("cboCapLen_2", QStringLiteral("Short"), row(5, "length"))}},
        {"mail drops and filter to maildrop",
         {set("chkMailAlert", true, mail_alert),
          when_shown(pick("cboCtl_8", QStringLiteral("Mail drop"), row(2, "type"))),
          pick("cboCtl_10", QStringLiteral("Mail drop"), row(4, "type")),
          pick("cboMailAlert_3", QStringLiteral("16 sec"), row(4, "mail_alert")),
          set("chkCtl_68", true, filter_to_maildrop), set("chkCtl_68", false, filter_to_maildrop),
          when_shown(pick("cboCtl_8", QStringLiteral("Group"), row(2, "type"))),
          set("chkMailAlert", false, mail_alert), set("chkMailAlert", true, mail_alert),
          pick("cboMailAlert_3", QStringLiteral("Disable"), row(4, "mail_alert"))}},
        {"multiple source prompt and the prompt control list",
         {set("chkCtl_43", false, multiple_source), set("chkCtl_43", true, multiple_source),
          pick("cboCtl_2", QStringLiteral("Auto Cap."), prompt_control, {true}),
          pick("cboCtl_2", QStringLiteral("Disable"), prompt_control), set("chkCtl_43", false, multiple_source),
          pick("cboCtl_2", QStringLiteral("Backward"), prompt_control)}},
        {"battery gauge out of order and back, out-of-range alert, reminder",
         {pick("cboBatLev_0", QStringLiteral("1.58V"), battery("low")),
          pick("cboBatLev_2", QStringLiteral("1.00V"), battery("high")),
          pick("cboBatLev_2", QStringLiteral("1.53V"), battery("high")),
          pick("cboBatLev_0", QStringLiteral("1.05V"), battery("low")),
          pick("cboBatLev_1", QStringLiteral("1.29V"), battery("med")),
          pick("cboORA", QStringLiteral("2 Min"), QStringLiteral("options.alerts_status.out_of_range_alert")),
          set("chkCtl_89", true, QStringLiteral("options.alerts_status.repeat_out_of_range_alert")),
          pick("cboORA", QStringLiteral("Disable"), QStringLiteral("options.alerts_status.out_of_range_alert")),
          pick("cboRDC", QStringLiteral("10 minutes"), reminder), pick("cboRDC", QStringLiteral("Disable"), reminder)}},
        // A refused entry stays in its box and is checked again when the box
        // is left: each is put right next, as the user has to.
        {"band, frequency and capcodes",
         {pick("cboDft", QStringLiteral("400-499MHz"), QStringLiteral("band")),
          type("txtFreq", QStringLiteral("4501250"), QStringLiteral("frequency")),
          type("txtFreq", QStringLiteral("1500000"), QStringLiteral("frequency")),
          type("txtFreq", QStringLiteral("4700000"), QStringLiteral("frequency")),
          type("txtAddr_0", QStringLiteral("2031615"), row(1, "capcode")),
          type("txtAddr_0", QStringLiteral("2031614"), row(1, "capcode")),
          type("txtAddr_6", QStringLiteral("0"), row(7, "capcode")),
          type("txtAddr_6", QStringLiteral(""), row(7, "capcode")),
          pick("cboDft", QStringLiteral("130-180MHz"), QStringLiteral("band"))}},
        {"a refused entry left in its box",
         {type("txtAddr_0", QStringLiteral("2031615"), row(1, "capcode")),
          type("txtAddr_6", QStringLiteral("1500006"), row(7, "capcode"))}},
    };
    return all;
}

const char* const corpus[] = {"factory", "long_pairs_mail_drops", "erased", "version_0515", "every_option_flipped"};

PagerTable corpus_table(const QString& name)
{
    const QString path = QFINDTESTDATA(QStringLiteral("corpus/%1.tbl").arg(name));
    const TableFileLoad load = load_table_file(path);
    if (!load.table)
        qFatal("corpus table %s: %s", qPrintable(name), qPrintable(load.message));
    return *load.table;
}

// ---- the document ------------------------------------------------------------

// `value` into the document's `field`: an item of a list
// ("capcodes[slot=3].capcode"), or a key under its objects
// ("options.music_tone.always_vibrate", "band"). The field must be there.
void set_field(QJsonObject& doc, const QString& field, const QJsonValue& value)
{
    if (const qsizetype bracket = field.indexOf(QLatin1Char('[')); bracket >= 0) {
        const QString section = field.left(bracket);
        const qsizetype close = field.indexOf(QLatin1Char(']'));
        const QStringList id = field.mid(bracket + 1, close - bracket - 1).split(QLatin1Char('='));
        const QString key = field.mid(close + 2);
        QJsonArray items = doc[section].toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            QJsonObject o = items[i].toObject();
            if (o[id[0]].toInt() != id[1].toInt())
                continue;
            QVERIFY2(o.contains(key), qPrintable(field));
            o[key] = value;
            items[i] = o;
            doc[section] = items;
            return;
        }
        QFAIL(qPrintable(QStringLiteral("no item for ") + field));
    }
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        QVERIFY2(doc.contains(field), qPrintable(field));
        doc[field] = value;
        return;
    }
    QJsonObject inner = doc[field.left(dot)].toObject();
    set_field(inner, field.mid(dot + 1), value);
    doc[field.left(dot)] = inner;
}

// What the document says for the edit: a check box's state, a list's entry
// as the document spells it, a number typed as typed ("" empties the box).
QJsonValue document_value(const Step& s, QWidget* w)
{
    if (qobject_cast<QCheckBox*>(w))
        return s.value == QLatin1String("on");
    if (qobject_cast<QComboBox*>(w))
        return s.field.endsWith(QLatin1String(".length")) ? s.value.toLower() : s.value;
    if (s.value.isEmpty() && s.field.endsWith(QLatin1String(".capcode")))
        return QJsonValue(QJsonValue::Null);
    return s.value;
}

// ---- the window --------------------------------------------------------------

struct Window : testing::WindowFixture {
    explicit Window(const PagerTable& t) : testing::WindowFixture(Setup{})
    {
        load(t);
        messages.clear();
    }

    // The tab that holds `w` comes to the front, as its button is clicked.
    void show_tab_of(QWidget* w)
    {
        const std::pair<const char*, const char*> tabs[] = {{"picSet", "EMoptCode"},
                                                            {"picSet2", "EMoptStatus"},
                                                            {"picSet5", "EMoptPrompts"},
                                                            {"picSet6", "EMoptSource"},
                                                            {"picSet7", "EMoptMusic"}};
        for (QWidget* p = w; p; p = p->parentWidget())
            for (const auto& [panel, button] : tabs)
                if (p->objectName() == QLatin1String(panel) && p->isHidden())
                    control<QPushButton>(QLatin1String(button))->click();
        QCoreApplication::processEvents();
    }

    // Whether a user can reach the control: shown on its tab and enabled.
    static bool usable(QWidget* w)
    {
        return w->isEnabled() && w->isVisible();
    }

    // The edit as a user makes it on a control it can reach. False when a
    // list has no such entry.
    bool edit(const Step& s, QWidget* w)
    {
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            box->click();
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            const int index = list->findText(s.value);
            if (index < 0)
                return false;
            list->setCurrentIndex(index);
            emit list->activated(index);
        } else if (auto* text = qobject_cast<QLineEdit*>(w)) {
            enter(text, s.value);
        } else {
            return false;
        }
        QCoreApplication::processEvents();
        return true;
    }
};

QString first_difference(const PagerTable& window, const PagerTable& cli)
{
    for (int a = 0; a < PagerTable::size; ++a)
        if (window.at(a) != cli.at(a))
            return QStringLiteral("first difference at 0x%1, window %2, import %3")
                .arg(a, 3, 16, QLatin1Char('0'))
                .arg(window.at(a), 2, 16, QLatin1Char('0'))
                .arg(cli.at(a), 2, 16, QLatin1Char('0'));
    return {};
}

// Whether the edit is already what the control shows: nothing to do.
bool shows_already(const Step& s, QWidget* w)
{
    if (auto* box = qobject_cast<QCheckBox*>(w))
        return box->isChecked() == (s.value == QLatin1String("on"));
    if (auto* list = qobject_cast<QComboBox*>(w))
        return list->currentText() == s.value;
    return false;
}

// The step made in the window and by an import of the document of
// `imported`, which then holds what the import gave. What differs between
// the two; "" for nothing.
QString compare_step(Window& w, const Step& s, QWidget* widget, PagerTable& imported, QStringList& window_log,
                     QStringList& import_log)
{
    const PagerTable before = w.table();
    w.messages.clear();
    w.messages.yes_answers = s.answers;
    const QJsonValue value = document_value(s, widget);
    if (!w.edit(s, widget))
        return QStringLiteral("the list has no entry \"%1\"").arg(s.value);

    QJsonObject doc = QJsonDocument::fromJson(export_table_json(imported)).object();
    set_field(doc, s.field, value);
    RecordingMessages messages;
    messages.yes_answers = s.answers;
    const JsonImport result = import_table_json(QJsonDocument(doc).toJson(), messages);
    if (result.status == JsonImport::Status::Unreadable)
        return QStringLiteral("the document is unreadable: ") + result.error;

    // A refused edit keeps the table; the import names the field and says
    // why, in the words of the rule's messages where there are any.
    QStringList import_texts = messages.texts();
    window_log += w.messages.texts();
    if (result.status != JsonImport::Status::Ok) {
        if (w.messages.texts() != import_texts)
            import_texts += result.error.section(QStringLiteral(": "), 1).split(QLatin1Char('\n'));
        import_log += import_texts;
        if (w.table() != before)
            return QStringLiteral("the import refused (%1), the window stored").arg(result.error);
    } else {
        import_log += import_texts;
        imported = result.table;
    }
    if (const QString bytes = first_difference(w.table(), imported); !bytes.isEmpty())
        return bytes;
    if (w.messages.texts() != import_texts)
        return QStringLiteral("messages differ: window [%1], import [%2]")
            .arg(w.messages.texts().join(QStringLiteral(" | ")), import_texts.join(QStringLiteral(" | ")));
    return {};
}

} // namespace

class TestWindowSequences : public QObject {
    Q_OBJECT

private slots:
    void same_sequence_same_bytes_data();
    void same_sequence_same_bytes();
};

void TestWindowSequences::same_sequence_same_bytes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("sequence");
    // A difference the window and the import show today: the step where it
    // first shows (-1: none) and what it is.
    QTest::addColumn<int>("differs_at");
    QTest::addColumn<QString>("difference");

    // The differences between the window and the import found so far, each
    // where it first shows: table, sequence, step (from 1).
    const QString tone_kept = QStringLiteral(
        "music type off brings back the tone last picked in the window; the import has only the table's tone byte, "
        "which music type on replaced");
    const QString pair_kept = QStringLiteral(
        "\"Long\" over a short capcode leaves the pair's long flag clear: the window holds the pair long, the next "
        "import reads it short (refuses ten digits, leaves the partner's source enable)");
    const QString entry_kept = QStringLiteral(
        "a refused entry stays in its box and is checked again, with its message, when the next box takes the focus; "
        "the import keeps no box");
    const QString erased_load = QStringLiteral(
        "the window stops loading at the first byte a control cannot show (0x554) and its later controls keep the "
        "previous table's values; the import reads every field from the table");
    const struct {
        const char* table;
        const char* sequence;
        int step;
        const QString& why;
    } differences[] = {
        {"factory", "tone picked, music type on and off", 7, tone_kept},
        {"long_pairs_mail_drops", "tone picked, music type on and off", 7, tone_kept},
        {"version_0515", "tone picked, music type on and off", 7, tone_kept},
        {"every_option_flipped", "tone picked, music type on and off", 3, tone_kept},
        {"every_option_flipped", "music type off, on, off with vibrate", 5, tone_kept},
        {"every_option_flipped", "alert type off with silent-off alert", 7, tone_kept},
        {"erased", "alert type off with silent-off alert", 7, tone_kept},

        {"factory", "ten digits on a pair made long", 2, pair_kept},
        {"version_0515", "ten digits on a pair made long", 2, pair_kept},
        {"every_option_flipped", "ten digits on a pair made long", 2, pair_kept},
        {"factory", "pair long and short again with prompts and melodies", 12, pair_kept},
        {"long_pairs_mail_drops", "pair long and short again with prompts and melodies", 12, pair_kept},
        {"version_0515", "pair long and short again with prompts and melodies", 12, pair_kept},
        {"every_option_flipped", "pair long and short again with prompts and melodies", 12, pair_kept},

        {"factory", "a refused entry left in its box", 2, entry_kept},
        {"long_pairs_mail_drops", "a refused entry left in its box", 2, entry_kept},
        {"erased", "a refused entry left in its box", 2, entry_kept},
        {"version_0515", "a refused entry left in its box", 2, entry_kept},
        {"every_option_flipped", "a refused entry left in its box", 2, entry_kept},

        {"erased", "music type off, on, off with vibrate", 1, erased_load},
        {"erased", "tone picked, music type on and off", 3, erased_load},
        {"erased", "pair long and short again with prompts and melodies", 7, erased_load},
        {"erased", "ten digits on a pair made long", 3, erased_load},
        {"erased", "mail drops and filter to maildrop", 4, erased_load},
        {"erased", "band, frequency and capcodes", 1, erased_load},
    };
    QHash<QString, std::pair<int, QString>> known;
    for (const auto& d : differences)
        known[QStringLiteral("%1: %2").arg(QLatin1String(d.table), QLatin1String(d.sequence))] = {d.step - 1, d.why};

    for (const char* table : corpus)
        for (int i = 0; i < sequences().size(); ++i) {
            const QString tag = QStringLiteral("%1: %2").arg(QLatin1String(table), QLatin1String(sequences()[i].name));
            const auto k = known.take(tag);
            QTest::newRow(qPrintable(tag)) << QString::fromLatin1(table) << i << (k.second.isEmpty() ? -1 : k.first)
                                           << k.second;
        }
    if (!known.isEmpty())
        qFatal("a difference names no sequence of the corpus: %s", qPrintable(known.keys().first()));
}

void TestWindowSequences::same_sequence_same_bytes()
{
    QFETCH(QString, table);
    QFETCH(int, sequence);
    QFETCH(int, differs_at);
    QFETCH(QString, difference);

    Window w(corpus_table(table));
    // The import starts from the table the window shows after opening the file.
    PagerTable imported = w.table();
    QStringList window_log, import_log; // every message of the sequence, in order

    const QList<Step>& steps = sequences()[sequence].steps;
    for (int n = 0; n < steps.size(); ++n) {
        const Step& s = steps[n];
        const QString what = QStringLiteral("step %1 (%2 %3)").arg(n + 1).arg(s.control, s.value);
        QWidget* widget = w.control(s.control);
        QVERIFY2(widget, qPrintable(what + ": no such control"));
        if (shows_already(s, widget))
            continue;
        w.show_tab_of(widget);
        QString verdict;
        if (!Window::usable(widget)) {
            if (s.when_shown)
                continue;
            verdict = QStringLiteral("the window does not let the user make this edit");
        } else {
            verdict = compare_step(w, s, widget, imported, window_log, import_log);
        }
        if (n == differs_at)
            QEXPECT_FAIL("", qPrintable(difference), Abort);
        QVERIFY2(verdict.isEmpty(), qPrintable(what + ": " + verdict));
    }
    QVERIFY2(differs_at < 0, "the step with the difference was not made");
    QCOMPARE(window_log, import_log);
}

QTEST_MAIN(TestWindowSequences)
#include "tst_window_sequences.moc"
