// The "Freq. & Codes" tab: capcode rows with their pair lists, the frame
// mask, the frequency box with the synthesizer labels, and the filter words.
#include "codes_page.h"
#include "main_window.h"
#include "music_page.h"
#include "prompts_page.h"
#include "status_page.h"
#include "widget_build.h"

#include "editors/controls.h"
#include "editors/generic_binding.h"
#include "table/presets.h"

#include "editors/capcode_filter.h"
#include "editors/frequency.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

namespace meridia {

namespace {
// Vertical distance in pixels from one capcode row to the next inside picture2_. Rows, underlines
// and pair lists are all placed by multiples of it, so the sixteen rows take 16 × 34 + 8 = 552
// pixels.
constexpr int pitch = 34;
} // namespace

// ---- building --------------------------------------------------------------

void CodesPage::build(const Panels& panels)
{
    QWidget* p = panel(panels, Tab::Codes);
    auto* freq = make_group(QStringLiteral("Frequency"), QStringLiteral("fraFreq"), p, QRect(0, 0, 310, 250));
    build_frequency(freq);
    w_.place_group(freq, Tab::Codes, "Frequency");
    // Check boxes the group holds at this point are pinned to y 218. That is below the last
    // synthesizer label, which starts at 92 + 4 × 24 = 188, is 22 high and so ends at 210.
    for (QWidget* c : freq->findChildren<QCheckBox*>())
        c->move(c->x(), 218);

    auto* filter = make_group(QStringLiteral("Filter"), QStringLiteral("fraFilter"), p, QRect(0, 260, 310, 240));
    build_filter_words(filter);
    w_.place_group(filter, Tab::Codes, "Filter");
    // Check boxes here move down 96 pixels to clear the three word rows; the last row starts at 24
    // + 2 × 30 = 84 and ends at 110.
    for (QWidget* c : filter->findChildren<QCheckBox*>())
        c->move(c->x(), c->y() + 96);

    build_rows(p);
}

void CodesPage::setup_scroll()
{
    // The pitch is measured from the first two row labels rather than taken from the constant;
    // with build_row's layout it is 34. Both labels must exist, so this runs only after build.
    row_pitch_ = w_.control(QStringLiteral("Label1_1"))->y() - w_.control(QStringLiteral("Label1_0"))->y();
    // Height of the sixteen rows beyond the visible area: 34 × 16 − 420 = 124.
    const int inner = row_pitch_ * 16 - picture1_->height();
    // The range is 1.3 times how far the rows overflow the viewport: (552 − 420) × 1.3 = 171.6,
    // which the int cast cuts to 171.
    vscroll1_->setMaximum(static_cast<int>((picture2_->height() - picture1_->height()) * 1.3));
    // With inner at 124, an arrow click moves 124 / 20 = 6.2, rounded to 6 pixels, and a page
    // click moves 12.
    vscroll1_->setSingleStep(qRound(inner / 20.0));
    vscroll1_->setPageStep(qRound(inner / 10.0));
}

void CodesPage::build_frequency(QGroupBox* box)
{
    make_label(QStringLiteral("Frequency Range"), QStringLiteral("lblRange"), box, QRect(10, 26, 120, list_height));
    cbo_dft_ = new QComboBox(box);
    cbo_dft_->setObjectName(QStringLiteral("cboDft"));
    for (auto band : band_names)
        cbo_dft_->addItem(QString::fromLatin1(band.data(), static_cast<qsizetype>(band.size())));
    // No band shows until one is set. The setCurrentIndex(0) in select_first_band then counts as a
    // change and fires the handler below.
    cbo_dft_->setCurrentIndex(-1);
    cbo_dft_->setGeometry(135, 24, 150, list_height);
    connect(cbo_dft_, &QComboBox::currentIndexChanged, this, [this](int band) {
        // The step is named after the combo box, so whatever band_selected changes in the table
        // becomes one history step.
        EditStep step(w_, cbo_dft_);
        band_selected(band);
    });

    make_label(QStringLiteral("Frequency"), QStringLiteral("lblFreqCaption"), box, QRect(10, 60, 120, 24));
    auto* freq = make_text_box(QStringLiteral("txtFreq"), box, QRect(135, 58, 90, 26), freq_text_max_length);
    make_label(QStringLiteral("00Hz"), QStringLiteral("lblHz"), box, QRect(228, 60, 50, 24));
    // Caption labels are named lblCap_ plus the name, while the value labels take the bare names.
    // read_freq looks the value labels up by those names, so the two must agree.
    const struct { const char* caption; const char* name; } labels[] = {
        {"PLL-N:", "lblPLLN"}, {"PLL-R:", "lblPLLR"}, {"INCD:", "lblINCD"}, {"Channel:", "lblCHANNEL"}, {"BFreq:", "lblBfreq"},
    };
    for (int i = 0; i < 5; ++i) {
        const int y = 92 + i * 24;
        make_label(QString::fromLatin1(labels[i].caption), QStringLiteral("lblCap_%1").arg(labels[i].name), box,
              QRect(10, y, 70, 22));
        auto* value = make_label(QString(), QString::fromLatin1(labels[i].name), box, QRect(85, y, 120, 22));
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
    }
    // watch_text_box takes four handlers in a fixed order: select the whole text, freq_lost_focus,
    // freq_key_up, and one that clears state().field_error. The filter words leave three of these
    // slots empty.
    w_.watch_text_box(freq, {[freq] { freq->selectAll(); }, [this] { freq_lost_focus(); }, [this] { freq_key_up(); },
                          [this](int) { state().field_error = false; }});
}

void CodesPage::build_filter_words(QGroupBox* box)
{
    for (int j = 0; j < 3; ++j) {
        const int y = 24 + j * 30;
        make_label(QStringLiteral("Filter Match Word %1:").arg(j + 1), QStringLiteral("lblFilter_%1").arg(j), box,
              QRect(10, y + 2, 128, 24));
        auto* word = make_text_box(QStringLiteral("txtFilter_%1").arg(j), box, QRect(138, y, 108, 26), 20);
        auto* length = make_label(QString(), QStringLiteral("lblLeng_%1").arg(j), box, QRect(250, y + 2, 56, 24));
        // The length caption follows every change of the text, before anything is committed to the
        // table.
        connect(word, &QLineEdit::textChanged, length,
                [length](const QString& text) { length->setText(filter_length_caption(text)); });
        // Only losing the focus commits a word. j is captured by value, so each box commits its
        // own index.
        w_.watch_text_box(word, {{}, [this, j] { filter_lost_focus(j); }, {}, {}});
    }
}

namespace {

const BoundControl& row_decl(std::string_view array, int index)
{
    // A row whose bound declaration is missing stops the build with logic_error instead of handing
    // make_bound a null declaration.
    const BoundControl* d = find_bound(array, index);
    if (!d)
        throw std::logic_error("missing capcode row control");
    return *d;
}

} // namespace

// Row k: its label, capcode box and underline, and its bound controls.
void CodesPage::build_row(int k)
{
    // Row 0 starts at 4 and row 15 at 4 + 15 × 34 = 514.
    const int y = 4 + k * pitch;
    // The zero-padded width of 2 gives Cap #01 to Cap #16. The object name Label1_k is what
    // setup_scroll measures.
    make_label(QStringLiteral("Cap #%1").arg(k + 1, 2, 10, QLatin1Char('0')), QStringLiteral("Label1_%1").arg(k),
          picture2_, QRect(4, y + 3, 60, 22))
        ->setToolTip(capcode_short_tooltip);
    auto* addr = make_text_box(QStringLiteral("txtAddr_%1").arg(k), picture2_, QRect(66, y, 104, 26), 10);
    // The capcode box commits only on focus loss, through capcode_lost_focus(k); unlike the
    // frequency box it has no key-up check.
    w_.watch_text_box(addr, {[addr] { addr->selectAll(); }, [this, k] { capcode_lost_focus(k); }, {},
                          [this](int) { state().field_error = false; }});
    auto* rule = new QFrame(picture2_); // underline of the row
    rule->setObjectName(QStringLiteral("Text1_%1").arg(k));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(4, y + pitch - 5, 630, 3);
    make_label(QStringLiteral("Type"), QStringLiteral("Label2_%1").arg(k), picture2_, QRect(174, y + 3, 34, 22));
    // A row's controls are known by the row and their column.
    const QString row = QStringLiteral("Cap #%1 ").arg(k + 1, 2, 10, QLatin1Char('0'));
    // The index functions give each row's entry in the cboCtl and chkCtl control arrays, so row
    // k's cells are bound to that row's slots.
    const struct { const char* array; int index; QRect at; const char* column; } cells[] = {
        {"cboCtl", type_index(k), QRect(208, y + 1, 96, list_height), "Type"},
        {"chkCtl", en_index(k), QRect(308, y + 2, 44, 22), "En"},
        {"chkCtl", pri_index(k), QRect(354, y + 2, 46, 22), "Pri"},
        {"chkCtl", manual_index(k), QRect(402, y + 2, 70, 22), "Manual"},
        {"chkCtl", fil_index(k), QRect(474, y + 2, 44, 22), "Fil"},
    };
    for (const auto& c : cells) {
        QWidget* cell = w_.make_bound(row_decl(c.array, c.index), picture2_);
        cell->setGeometry(c.at);
        cell->setProperty("caption", row + QLatin1String(c.column));
    }
    make_label(QStringLiteral("Alert"), QStringLiteral("lblAlert_%1").arg(k), picture2_, QRect(522, y + 3, 36, 22))
        ->setVisible(false);
}

void CodesPage::build_rows(QWidget* panel)
{
    // Picture1 is a fixed 720 × 420 viewport. Picture2, its child, holds all sixteen rows and is
    // moved up inside it to scroll.
    picture1_ = new QWidget(panel);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setGeometry(320, 30, 720, 420);
    picture1_->setAutoFillBackground(true);
    picture2_ = new QWidget(picture1_);
    picture2_->setObjectName(QStringLiteral("Picture2"));
    picture2_->setGeometry(0, 0, 720, pitch * 16 + 8);
    picture2_->setFocusPolicy(Qt::ClickFocus);

    vscroll1_ = new QScrollBar(Qt::Vertical, panel);
    vscroll1_->setObjectName(QStringLiteral("VScroll1"));
    vscroll1_->setGeometry(1042, 30, 18, 420);
    vscroll1_->setFocusPolicy(Qt::NoFocus); // the focus belongs to the rows it moves
    connect(vscroll1_, &QScrollBar::valueChanged, this, [this](int v) {
        // Moving Picture2 to −v shows the lower rows. Taking the focus onto Picture2 pulls it out
        // of any row box, so a box being edited loses its focus as it scrolls.
        picture2_->move(0, -v);
        picture2_->setFocus();
    });

    const struct { const char* text; int x; } headers[] = {
        {"Capcode", 80}, {"Type", 210}, {"En", 306}, {"Pri", 352}, {"Manual", 400}, {"Fil", 474}, {"Length", 640},
    };
    for (const auto& h : headers)
        make_label(QString::fromLatin1(h.text), QStringLiteral("lblHead_%1").arg(QString::fromLatin1(h.text)), panel,
              QRect(320 + h.x, 8, 80, 20));

    for (int k = 0; k < 16; ++k)
        build_row(k);

    // Each pair's length: "Long" joins the two rows into one capcode.
    for (int i = 0; i < 8; ++i) {
        // Pair i covers rows 2i and 2i + 1. Its length list sits on the first row, with the
        // caption naming that odd row (Cap #01 Length, Cap #03 Length). A fixed Short list with no
        // handler sits one pitch lower.
        const int y = 4 + 2 * i * pitch;
        auto* length = new QComboBox(picture2_);
        length->setObjectName(QStringLiteral("cboCapLen_%1").arg(i));
        length->addItems({QStringLiteral("Short"), QStringLiteral("Long")});
        length->setGeometry(640, y + 1, 72, list_height);
        length->setProperty("caption", QStringLiteral("Cap #%1 Length").arg(2 * i + 1, 2, 10, QLatin1Char('0')));
        // Each pick runs in its own EditStep named after the list, so the pair change is one step.
        connect(length, &QComboBox::currentIndexChanged, this, [this, i, length](int index) {
            EditStep step(w_, length);
            pair_length_clicked(i, index);
        });
        auto* second = new QComboBox(picture2_);
        second->setObjectName(QStringLiteral("cboCapSht_%1").arg(i));
        second->addItem(QStringLiteral("Short"));
        second->setGeometry(640, y + pitch + 1, 72, list_height);
    }

    make_label(QStringLiteral("Frame:"), QStringLiteral("lblFrameCaption"), panel, QRect(330, 460, 50, 24));
    auto* frame = make_label(QStringLiteral("0000"), QStringLiteral("lblFrame"), panel, QRect(380, 460, 60, 24));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* auto1 = new QCheckBox(QStringLiteral("1st Capcode Auto Increase"), panel);
    auto1->setObjectName(QStringLiteral("optAuto1"));
    auto1->setToolTip(QStringLiteral("1st capcode always increments by one after writed."));
    auto1->setGeometry(480, 460, 260, 24);
    // The box sets batch_mode directly, outside apply and any EditStep, so toggling it adds no
    // history step.
    connect(auto1, &QCheckBox::toggled, this, [this](bool on) { state().batch_mode = on; });
}

// ---- capcodes --------------------------------------------------------------

CapcodeRows& CodesPage::rows() { return w_.model().rows(); }

void CodesPage::show_capcode_texts()
{
    // A box that already shows its text keeps its typing history: a refused
    // entry left in its box can still be taken back with Ctrl+Z.
    for (int k = 0; k < 16; ++k)
        if (auto* box = w_.control<QLineEdit>(QStringLiteral("txtAddr_%1").arg(k)); box->text() != rows().text[k])
            box->setText(rows().text[k]);
}

void CodesPage::read_dftaddr()
{
    // The box texts are decoded anew from the table, with each pair read as short or long as
    // long_pair holds.
    rows().text = meridia::read_dftaddr(state().table, rows().long_pair);
    show_capcode_texts();
}

void CodesPage::read_CapLen() { w_.show_result(w_.model().read_pairs()); }

void CodesPage::apply_frame(const FrameView& frame) { w_.show_result(w_.model().frame_shown(frame)); }

void CodesPage::set_frame() { apply_frame(meridia::set_frame(state().table)); }

void CodesPage::capcode_lost_focus(int k)
{
    auto* box = w_.control<QLineEdit>(QStringLiteral("txtAddr_%1").arg(k));
    // The typed text goes through the edit model's rules. The result tells whether a prompt took
    // the capcode, whether the field is in error and which control should get the focus back.
    const EditResult result = w_.apply(EditAction::typed(box->objectName(), box->text()));
    if (result.prompt_entered >= 0)
        w_.prompts().auto_cap_shown(result);
    // In this method the flag is only ever raised; clearing it is left to the box's own handler.
    if (result.field_error)
        state().field_error = true;
    if (!result.refocus.isEmpty())
        w_.return_focus(w_.control(result.refocus));
}

void CodesPage::pair_length_clicked(int i, int index)
{
    // The list sends −1 when it is cleared, and there is nothing to apply then.
    if (index < 0)
        return;
    // Commit what is being typed first: the pair change stores the boxes.
    for (int k = 0; k < 16; ++k)
        rows().text[k] = w_.control<QLineEdit>(QStringLiteral("txtAddr_%1").arg(k))->text();
    w_.apply(EditAction::list(QStringLiteral("cboCapLen_%1").arg(i), index));
}

void CodesPage::increase_capcode(int index)
{
    for (int k = 0; k < 16; ++k)
        rows().text[k] = w_.control<QLineEdit>(QStringLiteral("txtAddr_%1").arg(k))->text();
    // A frame is shown only when set_capcode returns one, while the boxes are reloaded from the
    // table in either case.
    if (const auto frame = set_capcode(state().table, rows(), index, messages()))
        apply_frame(*frame);
    read_dftaddr();
}

// ---- frequency -------------------------------------------------------------

void CodesPage::select_first_band() { cbo_dft_->setCurrentIndex(0); }

void CodesPage::band_selected(int band)
{
    // A band set from code (after a load) is shown, not applied.
    if (w_.ctl_loading()) {
        // The flag is cleared by the first band change it skips, so only one change after a load
        // goes unapplied.
        w_.set_ctl_loading(false);
        return;
    }
    w_.apply(EditAction::list(cbo_dft_->objectName(), band));
}

void CodesPage::read_freq()
{
    // The box and the five value labels are refilled from the table, using the object names
    // build_frequency gave them.
    w_.control<QLineEdit>(QStringLiteral("txtFreq"))->setText(meridia::read_freq(state().table));
    const PllLabels pll = read_pll(state().table);
    w_.control<QLabel>(QStringLiteral("lblBfreq"))->setText(pll.bfreq);
    w_.control<QLabel>(QStringLiteral("lblINCD"))->setText(pll.incd);
    w_.control<QLabel>(QStringLiteral("lblPLLR"))->setText(pll.pllr);
    w_.control<QLabel>(QStringLiteral("lblCHANNEL"))->setText(pll.channel);
    w_.control<QLabel>(QStringLiteral("lblPLLN"))->setText(pll.plln);
}

void CodesPage::freq_key_up()
{
    auto* box = w_.control<QLineEdit>(QStringLiteral("txtFreq"));
    // Checked at every key release; a text that passes is left alone until the focus leaves.
    const FreqEntryResult check = check_frequency_text(box->text());
    if (check.ok)
        return;
    messages().warning(check.message);
    // The typed text is thrown away: the box is refilled from the table before the focus returns
    // to it.
    read_freq();
    w_.return_focus(box);
}

void CodesPage::freq_lost_focus()
{
    auto* box = w_.control<QLineEdit>(QStringLiteral("txtFreq"));
    // A refused entry stays in the box, flagged, and the focus is sent back so it can be
    // corrected.
    if (w_.apply(EditAction::typed(box->objectName(), box->text())).refused) {
        state().field_error = true;
        w_.return_focus(box);
        return;
    }
    // An empty box clears the flag. Any text that was taken is then reloaded, so the box shows
    // what the table holds.
    if (box->text().trimmed().isEmpty())
        state().field_error = false;
    read_freq();
}

// ---- filter words ----------------------------------------------------------

void CodesPage::read_Prio_Word()
{
    for (int j = 0; j < 3; ++j) {
        auto* word = w_.control<QLineEdit>(QStringLiteral("txtFilter_%1").arg(j));
        // setText emits textChanged only when the text differs, so the length caption is also set
        // here for a word that did not change.
        word->setText(read_filter_word(state().table, j));
        w_.control<QLabel>(QStringLiteral("lblLeng_%1").arg(j))->setText(filter_length_caption(word->text()));
    }
}

void CodesPage::filter_lost_focus(int j)
{
    auto* word = w_.control<QLineEdit>(QStringLiteral("txtFilter_%1").arg(j));
    w_.apply(EditAction::typed(word->objectName(), word->text()));
}

} // namespace meridia
