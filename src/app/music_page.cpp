// The "Music & Tone" tab: the twenty melody slots, each a type list, a
// melody box and its preview buttons, with the options that govern them.
#include "music_page.h"
#include "audio_tone_output.h"
#include "main_window.h"
#include "widget_build.h"

#include "editors/controls.h"
#include "editors/melody_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace meridia {

namespace {
constexpr int row_pitch = 32;
constexpr int column_width = 530;

// The page's entry points are called by other pages with slot numbers of
// their own making; a wrong one must not reach past the rows.
bool is_slot(int k) { return k >= 0 && k < melody_slot_count; }
} // namespace

MusicPage::MusicPage(MainWindow& window) : EditorPage(window) {}

MusicPage::~MusicPage() = default;

// ---- building --------------------------------------------------------------

void MusicPage::build(const Panels& panels)
{
    picSet7_ = panel(panels, Tab::Music);

    auto* options = make_group(QStringLiteral("Options"), QStringLiteral("fraMusicOptions"), picSet7_,
                               QRect(0, 0, column_width, 200));
    w_.place_group(options, Tab::Music, "Options");

    auto* filters = make_group(QStringLiteral("Filter Match Sounds"), QStringLiteral("fraFilterMusic"), picSet7_,
                               QRect(0, 210, column_width, 24 + 3 * row_pitch + 6));
    build_row(16, filters, 24);
    build_row(18, filters, 24 + row_pitch);
    build_row(19, filters, 24 + 2 * row_pitch);

    // The reminder's row sits on a panel of its own: it is only there while
    // the reminder is on.
    picture7_ = make_group(QStringLiteral("Reminder"), QStringLiteral("Picture7"), picSet7_,
                           QRect(0, 350, column_width, 24 + row_pitch + 6));
    build_row(reminder_slot, picture7_, 24);

    auto* capcodes = make_group(QStringLiteral("Capcodes"), QStringLiteral("fraCapMusic"), picSet7_,
                                QRect(1080 - column_width, 0, column_width, 24 + 16 * row_pitch + 8));
    for (int k = 0; k < 16; ++k)
        build_row(k, capcodes, 24 + k * row_pitch);

    // A preview runs inside the window's event loop; closing the window
    // must end it, or the loop would keep the program alive.
    w_.installEventFilter(this);
}

void MusicPage::build_row(int k, QWidget* parent, int y)
{
    lblCapMsc_[k] = make_label(melody_label(k), QStringLiteral("lblCapMsc_%1").arg(k), parent, QRect(10, y + 3, 128, 22));

    auto* type = new QComboBox(parent);
    type->setObjectName(QStringLiteral("cboMusicType_%1").arg(k));
    for (int i = 0; i < music_type_count(k); ++i)
        type->addItem(QString::fromLatin1(music_type_items[i].data(), qsizetype(music_type_items[i].size())));
    type->setCurrentIndex(-1);
    type->setGeometry(142, y + 1, 104, list_height);
    connect(type, &QComboBox::currentIndexChanged, this, [this, k, type] {
        EditStep step(w_, type);
        cboMusicType_Click(k);
    });
    cboMusicType_[k] = type;

    auto* box = make_text_box(QStringLiteral("txtUser_%1").arg(k), parent, QRect(250, y, 148, 26), melody_steps);
    w_.watch_text_box(box, {[box] { box->selectAll(); }, [this, k] { txtUser_LostFocus(k); }, {}, {}});
    box->installEventFilter(this);
    txtUser_[k] = box;

    auto* preview = new QPushButton(QStringLiteral("Preview"), parent);
    preview->setObjectName(QStringLiteral("cmdMusic_%1").arg(k));
    preview->setGeometry(402, y, 62, 26);
    connect(preview, &QPushButton::clicked, this, [this, k] { cmdMusic_Click(k); });
    cmdMusic_[k] = preview;

    auto* stop = new QPushButton(QStringLiteral("Stop"), parent);
    stop->setObjectName(QStringLiteral("cmdStop_%1").arg(k));
    stop->setGeometry(468, y, 54, 26);
    stop->setEnabled(false);
    connect(stop, &QPushButton::clicked, this, [this, k] { cmdStop_Click(k); });
    cmdStop_[k] = stop;
}

// ---- loaders ---------------------------------------------------------------

void MusicPage::read_music()
{
    const auto shown = meridia::read_music(state().table);
    for (int k = 0; k < melody_slot_count; ++k) {
        if (!shown[k])
            continue;
        QSignalBlocker block(cboMusicType_[k]); // the entry already is the stored code
        cboMusicType_[k]->setCurrentIndex(*shown[k]);
        txtUser_[k]->setVisible(*shown[k] == User);
    }
}

void MusicPage::read_UserMsc()
{
    const auto texts = meridia::read_UserMsc(state().table);
    for (int k = 0; k < melody_slot_count; ++k)
        txtUser_[k]->setText(texts[k]);
}

void MusicPage::bound_shown(const BoundControl& decl, const EditResult&)
{
    if (decl.array != "chkCtl")
        return;
    if (decl.index == ctl::multiple_tone)
        read_UserMsc(); // the boxes show the other encoding now
}

// ---- types and melodies ----------------------------------------------------

void MusicPage::cboMusicType_Click(int index)
{
    if (!is_slot(index))
        return;
    w_.apply(EditAction::list(cboMusicType_[index]->objectName(), cboMusicType_[index]->currentIndex()));
}

void MusicPage::store_box(int index)
{
    w_.apply(EditAction::typed(txtUser_[index]->objectName(), txtUser_[index]->text()));
}

void MusicPage::txtUser_LostFocus(int index)
{
    // Passing through a box changes nothing: a step the editor cannot show
    // (a byte that is no note) stays in the table until the user edits the
    // melody it belongs to.
    if (!txtUser_[index]->isModified())
        return;
    store_box(index);
}

bool MusicPage::txtUser_KeyPress(int index, QChar key)
{
    const auto refusal = refused_melody_key(single_tone_mode(state().table), key);
    if (!refusal)
        return true;
    messages().info(*refusal);
    w_.return_focus(txtUser_[index]);
    return false;
}

bool MusicPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &w_) {
        if (event->type() == QEvent::Close) {
            music_playing_ = false;
            if (tone_)
                tone_->stop();
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    for (int k = 0; k < melody_slot_count; ++k) {
        if (watched != txtUser_[k])
            continue;
        // Only typed characters go through the filter; editing keys
        // (arrows, Delete) carry no character or DEL.
        for (QChar c : static_cast<QKeyEvent*>(event)->text())
            if (c.unicode() != 0x7F && !txtUser_KeyPress(k, c))
                return true;
        return false;
    }
    return false;
}

// ---- preview ---------------------------------------------------------------

ToneOutput& MusicPage::tone()
{
    // The sound device is opened only when someone wants to hear a melody.
    if (!tone_) {
        own_tone_ = make_audio_tone_output();
        tone_ = own_tone_.get();
    }
    return *tone_;
}

void MusicPage::show_previewing(int playing_row)
{
    for (int k = 0; k < melody_slot_count; ++k) {
        cmdMusic_[k]->setEnabled(playing_row < 0);
        cmdStop_[k]->setEnabled(k == playing_row);
    }
}

void MusicPage::cmdMusic_Click(int index)
{
    if (!is_slot(index))
        return;
    if (on_preview)
        on_preview(true);
    // The focus leaves a melody box being typed in, which stores it first.
    picSet7_->setFocus(Qt::OtherFocusReason);
    show_previewing(index);

    Clock& clock = w_.clock();
    const auto still_playing = [this] {
        QCoreApplication::processEvents();
        return music_playing_;
    };
    const int entry = cboMusicType_[index]->currentIndex();
    switch (entry) {
    case DiscreteBeep:
        tone().play(beep_hz, discrete_beep_ms);
        clock.wait_ms(discrete_beep_ms);
        cmdStop_Click(index);
        break;
    case Tone1: case Tone2: case Tone3: case Tone4: case Tone5: case Tone6: case Tone7:
        music_playing_ = true;
        play_tone_table(entry, tone(), clock, still_playing); // "Tone n" is entry n
        break;
    case User:
        music_playing_ = true;
        if (w_.check_value(ctl::multiple_tone) == 1)
            play_notes(txtUser_[index]->text(), tone(), clock, still_playing);
        else
            play_pattern(txtUser_[index]->text(), tone(), clock, still_playing);
        break;
    default:
        // "Vibration" and "Flash Only" make no sound: the row waits for "Stop".
        break;
    }

    if (on_preview)
        on_preview(false);
}

void MusicPage::cmdStop_Click(int index)
{
    Q_UNUSED(index); // only the playing row's "Stop" is enabled
    show_previewing(-1);
    music_playing_ = false;
}

} // namespace meridia
