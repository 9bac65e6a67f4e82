// Writes the corpus of table files the window/command-line parity test
// runs its action sequences on. Run once when a table is added or changed;
// the .tbl files it writes are committed beside it, so that a change in the
// table library cannot change what the tests start from.
//
//   make_corpus <folder>
#include "core/messages.h"
#include "editors/alerts.h"
#include "editors/bound_fields.h"
#include "editors/capcode_rows.h"
#include "editors/generic_binding.h"
#include "editors/mail_alert.h"
#include "editors/melodies.h"
#include "editors/pager_menu.h"
#include "editors/prompts.h"
#include "editors/source_prompts.h"
#include "table/factory.h"
#include "table/presets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

using namespace meridia;

namespace {

void set_model_text(PagerTable& t, std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
        t.set(model_text_address + int(i), uint8_t(text[i]));
}

CapcodeRows rows_of(const PagerTable& t)
{
    CapcodeRows rows;
    rows.long_pair = read_CapLen(t).long_pair;
    rows.text = read_dftaddr(t, rows.long_pair);
    return rows;
}

// Pairs 0 and 2 long with ten-digit capcodes, the source prompt and melody
// of their first rows copied to their second, rows 4 and 6 mail drops with
// mail alerts on and an alert picked for each.
PagerTable long_pairs_and_mail_drops()
{
    PagerTable t = build_factory_table();
    RecordingMessages m;
    Source_Data(t, first_source_prompt + 0, QStringLiteral("NIGHT DESK"), m);
    User_Data(t, 0, QStringLiteral("11011001"));
    Source_Data(t, first_source_prompt + 4, QStringLiteral("WARD 4"), m);
    User_Data(t, 4, QStringLiteral("00111101"));
    CapcodeRows rows = rows_of(t);
    for (int i : {0, 2}) {
        change_pair_length(t, rows, i, true);
        Source_Data(t, first_source_prompt + 2 * i + 1, read_prompt(t, first_source_prompt + 2 * i), m);
        User_Data(t, 2 * i + 1, read_UserMsc(t)[size_t(2 * i)]);
    }
    enter_capcode(t, rows, 0, QStringLiteral("3000000000"), m);
    enter_capcode(t, rows, 4, QStringLiteral("4123456789"), m);
    enter_capcode(t, rows, 6, QStringLiteral("1500006"), m);
    enter_capcode(t, rows, 7, QStringLiteral("1500007"), m);
    set_mail_alert(t, true);
    for (int k : {6, 7}) {
        set_message_type(t, k, MessageType::MailDrop);
        message_type_clicked(t, rows.long_pair, k);
    }
    set_message_type(t, 4, MessageType::MailDrop);
    message_type_clicked(t, rows.long_pair, 4);
    store_mail_alert(t, rows.long_pair, 4, 2);
    store_mail_alert(t, rows.long_pair, 6, 1);
    store_mail_alert(t, rows.long_pair, 7, 3);
    return t;
}

// Every byte erased, but for the model text a file needs to be opened.
PagerTable erased()
{
    PagerTable t;
    t.fill(0xFF);
    set_model_text(t, model_text);
    return t;
}

// As a pager of the oldest firmware the window accepts gives it: its
// version record says 05.15; it was programmed for the second band.
PagerTable version_0515()
{
    PagerTable t = build_factory_table();
    set_model_text(t, "KIMBE V05.15");
    apply_band_preset(t, 1);
    return t;
}

// Every option the other way round: each bound check box inverted and each
// bound list on its next entry, bit by bit as the controls store them
// (no rule runs), and the coded lists, the mail alert, the pager's menu
// and its tone likewise.
PagerTable every_option_flipped()
{
    PagerTable t = build_factory_table();
    for (const BoundControl& c : bound_controls()) {
        const FieldTag tag = c.field();
        try {
            if (c.type() == ControlType::Check) {
                store_check(t, tag, load_check(t, tag) == 1 ? 0 : 1);
            } else if (!c.items.empty()) {
                const int count = int(c.items.size());
                const int index = load_list(t, tag, count, 0);
                store_list(t, tag, (index + 1) % count, 0);
            }
        } catch (const LoadError&) {
            // A control that cannot show its bits keeps them.
        }
    }
    store_person_alert(t, (person_alert_index(t).value_or(0) + 1) % int(person_alert_items.size()));
    store_out_of_range(t, (out_of_range_index(t) + 1) % int(out_of_range_items.size()));
    store_sequential_lockout(t, (sequential_lockout_index(t) + 1) % int(sequential_lockout_items.size()));
    store_lamp(t, (lamp_index(t).value_or(0) + 1) % int(lamp_items.size()));
    set_mail_alert(t, !mail_alert_on(t));
    store_tone(t, (tone_index_of(t).value_or(0) + 1) % int(tone_items.size()));
    MenuSwitches sw;
    sw.off = read_menu_switches(t);
    for (bool& off : sw.off)
        off = !off;
    RecordingMessages m;
    menu_icon(t, 0, sw, false, m);
    return t;
}

bool write(const QString& path, const PagerTable& t)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(reinterpret_cast<const char*>(t.bytes().data()), PagerTable::size) == PagerTable::size;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const std::pair<const char*, PagerTable> tables[] = {
        {"factory.tbl", build_factory_table()},
        {"long_pairs_mail_drops.tbl", long_pairs_and_mail_drops()},
        {"erased.tbl", erased()},
        {"version_0515.tbl", version_0515()},
        {"every_option_flipped.tbl", every_option_flipped()},
    };
    for (const auto& [name, table] : tables) {
        if (!write(dir.filePath(QString::fromLatin1(name)), table)) {
            std::fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
    }
    return 0;
}
