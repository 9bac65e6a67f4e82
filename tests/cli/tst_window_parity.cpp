// An edit in the JSON document does to the table what the same edit does in
// the window: every option of every tab, and the check boxes and lists of
// the capcode rows, source prompts and melodies, each changed once in a
// running main window and once in an exported document.
#include "../app/window_fixture.h"
#include "cli/table_fields.h"
#include "cli/table_json.h"
#include "editors/alerts.h"
#include "editors/bound_fields.h"
#include "editors/capcode_rows.h"
#include "editors/pager_menu.h"
#include "table/factory.h"
#include "table/presets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace meridia;
using namespace meridia::cli;

namespace {

// The window control that shows a document field; "" for none.
QString control_of(const FieldPlace& p)
{
    static const QHash<QString, QString> extras = [] {
        QHash<QString, QString> m = {
            {"personal_alert_length", "cboPersonAlert"}, {"out_of_range_alert", "cboORA"},
            {"sequential_lockout", "cboSLC"},            {"mail_alert", "chkMailAlert"},
            {"lamp_time", "cboLamp"},                    {"bat_gauge_level_low", "cboBatLev_0"},
            {"bat_gauge_level_med", "cboBatLev_1"},      {"bat_gauge_level_high", "cboBatLev_2"},
            {"default_alert_tone", "cboTone"},           {"prompt_language_type", "cboLng"},
        };
        for (int t = 0; t < menu_entry_count; ++t)
            m[key_from_caption(QString::fromLatin1(menu_captions[size_t(t)].data()))] = QStringLiteral("chkMenu_%1").arg(t);
        return m;
    }();
    if (p.section.startsWith(QLatin1String("options."))) {
        const QString tab = p.section.mid(8);
        for (const BoundControl& c : bound_controls())
            if (tab_name(c.tab).key == tab && key_from_caption(QString::fromStdString(c.caption)) == p.key)
                return QString::fromStdString(c.object_name());
        return extras.value(p.key);
    }
    if (p.section == QLatin1String("capcodes")) {
        const int k = p.item - 1;
        if (p.key == QLatin1String("enabled")) return QStringLiteral("chkCtl_%1").arg(en_index(k));
        if (p.key == QLatin1String("type")) return QStringLiteral("cboCtl_%1").arg(type_index(k));
        if (p.key == QLatin1String("priority")) return QStringLiteral("chkCtl_%1").arg(pri_index(k));
        if (p.key == QLatin1String("manual")) return QStringLiteral("chkCtl_%1").arg(manual_index(k));
        if (p.key == QLatin1String("filter")) return QStringLiteral("chkCtl_%1").arg(fil_index(k));
        if (p.key == QLatin1String("mail_alert")) return QStringLiteral("cboMailAlert_%1").arg(k);
        if (p.key == QLatin1String("length") && k % 2 == 0) return QStringLiteral("cboCapLen_%1").arg(k / 2);
        return {};
    }
    if (p.section == QLatin1String("source_prompts") && p.key == QLatin1String("enabled"))
        return QStringLiteral("chkSource_%1").arg(p.item);
    if (p.section == QLatin1String("melodies") && p.key == QLatin1String("type"))
        return QStringLiteral("cboMusicType_%1").arg(p.item - 1);
    if (p.section.isEmpty() && p.key == QLatin1String("band"))
        return QStringLiteral("cboDft");
    return {};
}

// Rows, slots and boxes enough to meet every rule: the first pair (long in
// the second table), a row of the second pair, the last row; the group
// prompt; capcode, filter-match and reminder melodies.
bool sampled(const FieldPlace& p)
{
    if (p.section == QLatin1String("capcodes"))
        return p.item <= 3 || p.item == 16;
    if (p.section == QLatin1String("source_prompts"))
        return p.item == 33 || p.item == 34 || p.item == 49;
    if (p.section == QLatin1String("melodies"))
        return p.item == 1 || p.item == 2 || p.item == 17 || p.item == 18;
    return true;
}

// Tables that differ from the factory table where the rules branch and
// where the window shows controls the factory table hides: the first pair
// long, a mail-drop capcode with mail alerts on, the capcodes without
// melodies of their own and the pager's alert type off (so the default
// tone list shows), source prompts in use, direct paging with the key
// lamp, an out-of-range alert, another band; or the reminder with its tone.
PagerTable base_table(const QString& name)
{
    PagerTable t = build_factory_table();
    if (name == QLatin1String("reminder")) {
        tbl_write_bits(t, 0x595, 7, 0, 1); // "Reminder Select Tone"
        store_reminder(t, 1);
        return t;
    }
    if (name != QLatin1String("varied"))
        return t;
    apply_band_preset(t, 1);
    t.set(0xB1, 0x5F); // pair 0: 3000000000
    t.set(0xB2, 0xA8);
    t.set(0xB3, 0x28);
    t.set(0xB5, 0x5F);
    t.set(0xB6, 0x99);
    t.set(0xB7, 0x59);
    set_mail_alert(t, true);
    set_message_type(t, 2, MessageType::MailDrop);
    tbl_write_bits(t, 0x33, 5, 1, 1); // "User's Capcode Music Type" off
    tbl_write_bits(t, 0x33, 1, 0, 1); // "Set Alert Type Off"
    t.set(0x31, 3);
    tbl_write_bits(t, 0x596, 3, tbl_read_bits(t, 0x596, 3, 1) ^ 1, 1);
    tbl_write_bits(t, 0x32, 4, 1, 2); // "Backward"
    tbl_write_bits(t, 0x3B, 4, 1, 1); // "Direct"
    tbl_write_bits(t, 0x36, 7, 0, 1); // "Push Key Lamp On Enable"
    store_out_of_range(t, 1);
    return t;
}

// Whether the user can change the control: shown on its tab and enabled.
// (The tabs' panels themselves stay hidden until their tab is picked.)
bool usable(QWidget* w)
{
    if (!w->isEnabled())
        return false;
    for (QWidget* p = w; p && !p->objectName().startsWith(QLatin1String("picSet")); p = p->parentWidget())
        if (p->isHidden())
            return false;
    return true;
}

// The document writes the pair lists' entries in lower case.
QJsonValue document_value(const FieldPlace& p, const QString& entry)
{
    return p.key == QLatin1String("length") ? entry.toLower() : entry;
}

struct Window : testing::WindowFixture {
    explicit Window(const QString& base) : testing::WindowFixture(Setup{false, {}, {}, {}})
    {
        if (base != QLatin1String("factory"))
            load(base_table(base));
        messages.clear();
    }
};

} // namespace

class TestWindowParity : public QObject {
    Q_OBJECT

private slots:
    void same_edit_same_bytes_data();
    void same_edit_same_bytes();
};

void TestWindowParity::same_edit_same_bytes_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("field"); // index in table_fields()
    QTest::addColumn<QString>("control");

    const auto& fields = table_fields();
    for (const QString& base : {QStringLiteral("factory"), QStringLiteral("varied"), QStringLiteral("reminder")}) {
        Window w(base);
        for (size_t i = 0; i < fields.size(); ++i) {
            const FieldPlace& p = fields[i].place;
            const QString control = control_of(p);
            if (!fields[i].store || control.isEmpty() || !sampled(p))
                continue;
            QWidget* widget = w.control(control);
            if (!widget)
                qFatal("no control %s for %s", qPrintable(control), qPrintable(p.path()));
            if (!usable(widget))
                continue;
            QTest::addRow("%s %s", qPrintable(base), qPrintable(p.path())) << base << int(i) << control;
        }
    }
}

void TestWindowParity::same_edit_same_bytes()
{
    QFETCH(QString, base);
    QFETCH(int, field);
    QFETCH(QString, control);
    const TableField& f = table_fields()[size_t(field)];

    // Every value the control offers besides the one it shows.
    QStringList values;
    {
        Window probe(base);
        QWidget* w = probe.control(control);
        QVERIFY2(w, qPrintable(control));
        if (auto* list = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                if (i != list->currentIndex())
                    values << list->itemText(i);
        } else {
            values << QString();
        }
    }

    for (const QString& value : values) {
        Window w(base);
        const PagerTable before = w.table();
        QWidget* widget = w.control(control);
        QJsonValue wanted;
        w.messages.yes_answers = {true};
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            wanted = !box->isChecked();
            box->setChecked(!box->isChecked());
        } else {
            auto* list = qobject_cast<QComboBox*>(widget);
            const int index = list->findText(value);
            wanted = document_value(f.place, value);
            list->setCurrentIndex(index);
            emit list->activated(index);
        }
        QCoreApplication::processEvents();

        QJsonObject doc = QJsonDocument::fromJson(export_table_json(before)).object();
        const FieldPlace& p = f.place;
        if (p.in_list()) {
            QJsonArray items = doc[p.section].toArray();
            for (qsizetype i = 0; i < items.size(); ++i) {
                QJsonObject o = items[i].toObject();
                if (o[p.item_key].toInt() == p.item) {
                    o[p.key] = wanted;
                    items[i] = o;
                }
            }
            doc[p.section] = items;
        } else if (p.section.startsWith(QLatin1String("options."))) {
            QJsonObject options = doc["options"].toObject();
            QJsonObject tab = options[p.section.mid(8)].toObject();
            tab[p.key] = wanted;
            options[p.section.mid(8)] = tab;
            doc["options"] = options;
        } else {
            doc[p.key] = wanted;
        }
        RecordingMessages messages;
        messages.yes_answers = {true};
        const JsonImport result = import_table_json(QJsonDocument(doc).toJson(), messages);

        const QString edit = p.path() + QStringLiteral(" = ") + json_literal(wanted);
        QString difference;
        for (int a = 0; a < PagerTable::size && difference.isEmpty(); ++a)
            if (result.table.at(a) != w.table().at(a))
                difference = QStringLiteral("%1: first difference at 0x%2, window %3, document %4")
                                 .arg(edit)
                                 .arg(a, 3, 16, QLatin1Char('0'))
                                 .arg(w.table().at(a), 2, 16, QLatin1Char('0'))
                                 .arg(result.table.at(a), 2, 16, QLatin1Char('0'));
        if (result.status != JsonImport::Status::Ok) {
            // The window refused too: it shows the same message and keeps the table.
            QVERIFY2(w.messages.texts().contains(result.error.section(QStringLiteral(": "), 1)),
                     qPrintable(edit + ": " + result.error));
            QVERIFY2(w.table() == before, qPrintable(edit));
            continue;
        }
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(messages.texts(), w.messages.texts());
    }
}

QTEST_MAIN(TestWindowParity)
#include "tst_window_parity.moc"
