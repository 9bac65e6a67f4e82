// Each editor states the bits its control shows. A footprint that misses a
// bit the control loads, or that its store writes, lets a change go unseen
// by everything that trusts it (the command line's diff above all); these
// tests hold every stated footprint to its editor's own load and store.
#include "editors/alerts.h"
#include "editors/bound_fields.h"
#include "editors/capcode_filter.h"
#include "editors/capcode_rows.h"
#include "editors/contrast.h"
#include "editors/footprint.h"
#include "editors/frequency.h"
#include "editors/generic_binding.h"
#include "editors/logo_language.h"
#include "editors/mail_alert.h"
#include "editors/melodies.h"
#include "editors/pager_menu.h"
#include "editors/passwords.h"
#include "editors/prompts.h"
#include "table/factory.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

using namespace meridia;

namespace {

using Shown = std::function<QString(const PagerTable&)>;
using Store = std::function<void(PagerTable&)>;

// One control: its footprint, what it shows (empty when what it shows
// depends on more than its own bits and `context`), and every store it
// makes.
struct Control {
    // Label used in failure messages.
    QString name;
    // Takes the table because some footprints, such as those of filter words, prompts and
    // melodies, depend on what the table holds. The others are built with always().
    std::function<Footprint(const PagerTable&)> footprint;
    Shown shown;
    // Empty for controls whose loads alone are checked, so stores_stay_inside has nothing to run
    // for them.
    std::vector<Store> stores;
    // Marked into the mask only by loads_look_inside and never by stores_stay_inside, so a store
    // writing these bits still fails.
    Footprint context; // bits of other controls the load also looks at
};

// Turns an optional index into a string, so an empty value and each number give different text and
// a load that changes to none is caught.
template <typename T>
QString text(const std::optional<T>& v)
{
    return v ? QString::number(*v) : QStringLiteral("none");
}

// Wraps a fixed footprint as one that ignores the table it is given.
std::function<Footprint(const PagerTable&)> always(Footprint f)
{
    return [f](const PagerTable&) { return f; };
}

// Makes one store per item position, capturing the store and the index by value. Three items give
// stores calling store(t, 0), store(t, 1) and store(t, 2); an empty list gives no stores.
template <typename Items>
std::vector<Store> each_index(const Items& items, std::function<void(PagerTable&, int)> store)
{
    std::vector<Store> out;
    for (int i = 0; i < int(items.size()); ++i)
        out.push_back([store, i](PagerTable& t) { store(t, i); });
    return out;
}

// Field tag of the checkbox bound under "chkCtl" at the given index, used to name another
// control's bits as context.
FieldTag check_tag(int index) { return find_bound("chkCtl", index)->field(); }

void add_alerts(std::vector<Control>& out)
{
    out.push_back({"reminder", always(reminder_footprint()), [](const PagerTable& t) { return text(reminder_index(t)); },
                   each_index(reminder_items, store_reminder), {}});
    out.push_back({"personal alert", always(person_alert_footprint()),
                   [](const PagerTable& t) { return text(person_alert_index(t)); },
                   each_index(person_alert_items, store_person_alert), {}});
    out.push_back({"out-of-range alert", always(out_of_range_footprint()),
                   [](const PagerTable& t) { return QString::number(out_of_range_index(t)); },
                   each_index(out_of_range_items, store_out_of_range), {}});
    out.push_back({"sequential lockout", always(sequential_lockout_footprint()),
                   [](const PagerTable& t) { return QString::number(sequential_lockout_index(t)); },
                   each_index(sequential_lockout_items, store_sequential_lockout), {}});
    out.push_back({"lamp", always(lamp_footprint()), [](const PagerTable& t) { return text(lamp_index(t)); },
                   each_index(lamp_items, store_lamp), {}});
    // Three battery levels, each tried with every entry of battery_levels. A throwaway
    // RecordingMessages per store takes any message it raises.
    for (int i = 0; i < 3; ++i) {
        std::vector<Store> stores;
        for (const auto& level : battery_levels)
            stores.push_back([i, level](PagerTable& t) {
                RecordingMessages m;
                store_battery_level(t, i, uint8_t(level.value), m);
            });
        out.push_back({QStringLiteral("battery level %1").arg(i), always(battery_level_footprint(i)),
                       [i](const PagerTable& t) { return text(battery_level_index(t, i)); }, stores, {}});
    }
    out.push_back({"mail alert switch", always(mail_alert_switch_footprint()),
                   [](const PagerTable& t) { return QString::number(mail_alert_on(t)); },
                   {[](PagerTable& t) { set_mail_alert(t, true); }, [](PagerTable& t) { set_mail_alert(t, false); }},
                   {}});
    // Contrast is stored at both slider ends against a baseline of 0, and once more through
    // reload_contrast.
    out.push_back({"contrast", always(contrast_footprint()),
                   [](const PagerTable& t) { return QString::number(contrast_to_load(t)); },
                   {[](PagerTable& t) { contrast_slider_changed(t, contrast_min, 0); },
                    [](PagerTable& t) { contrast_slider_changed(t, contrast_max, 0); }, reload_contrast},
                   {}});
}

void add_menu(std::vector<Control>& out)
{
    // Each tone item index is stored in turn.
    out.push_back({"alert tone", always(tone_footprint()), [](const PagerTable& t) { return text(tone_index_of(t)); },
                   each_index(tone_items, store_tone), {}});
    // The menu's store also sets a marker of the pager's that no box shows,
    // so only what the switches show is held to the footprint here.
    out.push_back({"menu switches", always(menu_switches_footprint()),
                   [](const PagerTable& t) {
                       // One character per switch, '1' for an entry switched off, so any change of
                       // any switch changes the string.
                       QString s;
                       for (bool off : read_menu_switches(t))
                           s += off ? QLatin1Char('1') : QLatin1Char('0');
                       return s;
                   },
                   {}, {}});
    // Only the load is checked; the language has no stores listed.
    out.push_back({"prompt language", always(language_footprint()),
                   [](const PagerTable& t) { return text(language_index(t)); }, {}, {}});
}

void add_capcode_rows(std::vector<Control>& out)
{
    // Default-constructed lengths captured by value, so every capcode store treats its pair as
    // short.
    const PairLengths short_pairs{};
    // Each slot gets its capcode word, six option flags, a long flag when even, and a mail alert
    // from mail_alert_first_slot on.
    for (int k = 0; k < capcode_slot_count; ++k) {
        // The context is the partner word k ^ 1, so slot 2 pairs with 3 and slot 3 with 2.
        std::vector<Store> words;
        for (int64_t value : {int64_t(1), int64_t(123456), int64_t(2031614)})
            words.push_back([k, value, short_pairs](PagerTable& t) { store_capcode(t, k, value, short_pairs); });
        // A long capcode is read from both words of its pair.
        out.push_back({QStringLiteral("capcode %1").arg(k), always(capcode_word_footprint(k)),
                       [k](const PagerTable& t) { return text(decode_capcodes(t)[size_t(k)]); }, words,
                       capcode_word_footprint(k ^ 1)});
        // The pair list shows the long flag of the pair's first word.
        if (k % 2 == 0)
            out.push_back({QStringLiteral("long flag %1").arg(k), always(long_flag_footprint(k)),
                           [k](const PagerTable& t) { return QString::number(read_CapLen(t).long_pair[size_t(k / 2)]); },
                           {}, {}});

        // Each option is stored both on and off, and its load must see only its own footprint.
        for (CapcodeOption option : {CapcodeOption::Enable, CapcodeOption::Type, CapcodeOption::Companion,
                                     CapcodeOption::Priority, CapcodeOption::Manual, CapcodeOption::Filter}) {
            out.push_back({QStringLiteral("option %1 of %2").arg(int(option)).arg(k),
                           always(capcode_option_footprint(option, k)),
                           [option, k](const PagerTable& t) { return QString::number(capcode_flag(t, option, k)); },
                           {[option, k](PagerTable& t) { set_capcode_flag(t, option, k, true); },
                            [option, k](PagerTable& t) { set_capcode_flag(t, option, k, false); }},
                           {}});
        }
        // Each mail alert item index is stored against the short pair lengths.
        if (k >= mail_alert_first_slot)
            out.push_back({QStringLiteral("mail alert %1").arg(k), always(mail_alert_footprint(k)),
                           [k](const PagerTable& t) { return text(mail_alert_index(t, k)); },
                           each_index(mail_alert_items,
                                      [k, short_pairs](PagerTable& t, int i) { store_mail_alert(t, short_pairs, k, i); }),
                           {}});
    }
}

void add_frequency(std::vector<Control>& out)
{
    // Frequency, band and the synthesizer labels have no stores here, so only their loads are held
    // to their footprints.
    out.push_back({"frequency", always(frequency_footprint()), read_freq, {}, {}});
    out.push_back({"band", always(band_footprint()), [](const PagerTable& t) { return text(band_from_table(t)); },
                   {}, {}});
    // A pointer to member picks each of the five labels out of read_pll, and all five share one
    // name in failure messages.
    for (QString PllLabels::*label :
         {&PllLabels::bfreq, &PllLabels::incd, &PllLabels::pllr, &PllLabels::channel, &PllLabels::plln})
        out.push_back({"synthesizer label", always(pll_label_footprint(label)),
                       [label](const PagerTable& t) { return read_pll(t).*label; }, {}, {}});
}

void add_texts(std::vector<Control>& out)
{
    // Empty, one letter, exactly twenty characters and twenty-nine characters, so each filter
    // word's footprint is tried at and past that length.
    const QStringList words = {QString(), QStringLiteral("A"), QStringLiteral("TWENTY CHARACTERS OK"),
                               QStringLiteral("longer than twenty characters")};
    for (int j = 0; j < filter_word_count; ++j) {
        std::vector<Store> stores;
        for (const QString& w : words)
            stores.push_back([j, w](PagerTable& t) { store_filter_word(t, j, w); });
        // The footprint is computed from the table, so stores_stay_inside joins the footprint
        // before and after each store.
        out.push_back({QStringLiteral("filter word %1").arg(j),
                       [j](const PagerTable& t) { return filter_word_footprint(t, j); },
                       [j](const PagerTable& t) { return read_filter_word(t, j); }, stores, {}});
    }
    // Empty, leading spaces and eighteen characters.
    const QStringList prompts = {QString(), QStringLiteral("  HELLO"), QStringLiteral("EIGHTEEN CHARS OK!")};
    // One control per prompt box, each store sending its messages to a throwaway recorder.
    for (int i : prompt_boxes()) {
        std::vector<Store> stores;
        for (const QString& p : prompts)
            stores.push_back([i, p](PagerTable& t) {
                RecordingMessages m;
                store_prompt(t, i, p, m);
            });
        out.push_back({QStringLiteral("prompt %1").arg(i), [i](const PagerTable& t) { return prompt_footprint(t, i); },
                       [i](const PagerTable& t) { return read_prompt(t, i); }, stores, {}});
    }
    // The melody box shows the pattern or the notes as "Multiple Tone" says.
    const Footprint tone_mode = Footprint::of(check_tag(66));
    // Each slot gets a melody control with the "Multiple Tone" bits as context and a music type
    // control.
    for (int k = 0; k < melody_slot_count; ++k) {
        std::vector<Store> melodies;
        for (const QString& m : {QStringLiteral("1010"), QStringLiteral("CDEFGABcdefgab0C")})
            melodies.push_back([k, m](PagerTable& t) { User_Data(t, k, m); });
        out.push_back({QStringLiteral("melody %1").arg(k), [k](const PagerTable& t) { return melody_footprint(t, k); },
                       [k](const PagerTable& t) { return read_UserMsc(t)[size_t(k)]; }, melodies, tone_mode});
        std::vector<Store> types;
        // Every music type index below music_type_count(k) is stored in turn.
        for (int i = 0; i < music_type_count(k); ++i)
            types.push_back([k, i](PagerTable& t) { store_music_type(t, k, i); });
        out.push_back({QStringLiteral("music type %1").arg(k), always(music_type_footprint(k)),
                       [k](const PagerTable& t) { return text(read_music(t)[size_t(k)]); }, types, {}});
    }
    std::vector<Store> passes;
    // A one-digit password and two four-digit ones, each entered through pass_key_up.
    for (const QString& p : {QStringLiteral("7"), QStringLiteral("0420"), QStringLiteral("9999")})
        passes.push_back([p](PagerTable& t) {
            RecordingMessages m;
            pass_key_up(t, p, m);
        });
    out.push_back({"password", always(pass_footprint()), read_pass, passes, {}});
    // The read/write password has a single store.
    out.push_back({"r/w password", always(pass1_footprint()), read_pass1,
                   {[](PagerTable& t) {
                       RecordingMessages m;
                       store_pass1(t, QStringLiteral("secret"), m);
                   }},
                   {}});
}

// Builds the full list anew on each call, in the order the add_ functions run.
std::vector<Control> controls()
{
    std::vector<Control> out;
    add_alerts(out);
    add_menu(out);
    add_capcode_rows(out);
    add_frequency(out);
    add_texts(out);
    return out;
}

// bounded(256) gives each byte a value from 0 to 255.
PagerTable random_table(QRandomGenerator& random)
{
    PagerTable t;
    for (auto& b : t.bytes())
        b = uint8_t(random.bounded(256));
    return t;
}

// The tables a footprint is tried on: the factory table, erased memory,
// all zeros and a few random ones.
std::vector<PagerTable> tables()
{
    // The factory table and a default-constructed table.
    std::vector<PagerTable> out{build_factory_table(), PagerTable()};
    PagerTable zeros;
    zeros.fill(0);
    out.push_back(zeros);
    // A fixed seed gives the same random tables on every run.
    QRandomGenerator random(20261213);
    for (int i = 0; i < 4; ++i)
        out.push_back(random_table(random));
    return out;
}

// The first bit outside `mask` where the tables differ, as "0x3C4 bit 2";
// "" when they differ only inside it.
QString change_outside(const PagerTable& a, const PagerTable& b, const ByteMask& mask)
{
    for (int i = 0; i < PagerTable::size; ++i) {
        // The XOR keeps the bits that differ and the mask removes those allowed. For bytes 0x0F
        // and 0x0C with mask 0x01 the XOR is 0x03 and the result is 0x02, reported as bit 1.
        const int outside = (a.at(i) ^ b.at(i)) & ~mask[size_t(i)];
        if (outside)
            for (int bit = 0; bit < 8; ++bit)
                if (outside & (1 << bit))
                    return QStringLiteral("0x%1 bit %2").arg(i, 3, 16, QLatin1Char('0')).arg(bit);
    }
    return {};
}

} // namespace

// Runs without a GUI over every control from controls() and every table from tables().
class TestFootprints : public QObject {
    Q_OBJECT
private slots:
    void marks_its_bits();
    void stores_stay_inside();
    void loads_look_inside();
};

void TestFootprints::marks_its_bits()
{
    ByteMask m{};
    // Bit 3 gives 0x08 and bits 0 to 1 give 0x03, so byte 0x3C ends as 0x0B. The four bytes from
    // 0xFFE mark only 0xFFE and 0xFFF.
    Footprint().bits(0x3C, 3, 1).bits(0x3C, 0, 2).bytes(0xFFE, 4).mark(m);
    QCOMPARE(int(m[0x3C]), 0x0B);
    QCOMPARE(int(m[0xFFE]), 0xFF);
    QCOMPARE(int(m[0xFFF]), 0xFF); // the bytes beyond the table are dropped
    QCOMPARE(int(m[0x3D]), 0);
    // Two bits from bit 4 are bits 4 and 5, which is 0x30.
    QCOMPARE(Footprint::of(FieldTag{0x596, 4, 2, FieldKind::Chk}).mask()[0x596], uint8_t(0x30));
    // A run of zero bytes marks nothing.
    QVERIFY(Footprint().bytes(0x10, 0).empty());
    bool refused = false;
    try {
        // Three bits from bit 6 would run past bit 7 of the byte, so the call throws.
        Footprint().bits(0x10, 6, 3);
    } catch (const std::invalid_argument&) {
        refused = true;
    }
    QVERIFY(refused);
}

// Every store a control makes changes bits of its footprint only (before
// or after the store, for a footprint that follows a length byte).
void TestFootprints::stores_stay_inside()
{
    const auto all = controls();
    for (const PagerTable& start : tables()) {
        for (const Control& c : all) {
            for (size_t s = 0; s < c.stores.size(); ++s) {
                // Each store starts from its own copy of the same table.
                PagerTable t = start;
                c.stores[s](t);
                // The mask is the union of the footprint before and after the store.
                ByteMask m = c.footprint(start).mask();
                c.footprint(t).mark(m);
                // Fails on the first store that changes a bit outside that union, naming the
                // control, the store's index and the bit.
                const QString outside = change_outside(start, t, m);
                if (!outside.isEmpty())
                    QFAIL(qPrintable(QStringLiteral("%1, store %2 wrote %3").arg(c.name).arg(s).arg(outside)));
            }
        }
    }
}

// What a control shows stays the same whatever the bits outside its
// footprint (and its context) hold.
void TestFootprints::loads_look_inside()
{
    const auto all = controls();
    // Its own seed, apart from the one in tables().
    QRandomGenerator random(5150);
    for (const PagerTable& start : tables()) {
        for (const Control& c : all) {
            // Skips controls whose shown function is empty.
            if (!c.shown)
                continue;
            // The footprint of the start table plus the context is what the load may read.
            ByteMask m = c.footprint(start).mask();
            c.context.mark(m);
            for (int round = 0; round < 3; ++round) {
                // Three random rounds per control and table.
                PagerTable other = random_table(random);
                for (int i = 0; i < PagerTable::size; ++i)
                    other.set(i, uint8_t((start.at(i) & m[size_t(i)]) | (other.at(i) & ~m[size_t(i)])));
                const QString before = c.shown(start);
                const QString after = c.shown(other);
                if (after != before)
                    QFAIL(qPrintable(QStringLiteral("%1 showed %2, then %3 with other bits outside its footprint")
                                         .arg(c.name, before, after)));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestFootprints)
#include "tst_footprints.moc"
