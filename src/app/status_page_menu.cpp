// The "Alerts & Status" tab: the pager's own menu with the alert tone and
// the alert switches tied to it, the two pager passwords, and the contrast.
#include "main_window.h"
#include "status_page.h"
#include "widget_build.h"

#include "editors/contrast.h"
#include "editors/passwords.h"
#include "widgets/eb_slider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace meridia {

namespace {

// Builds the menu switches, alert tone list, password boxes and contrast slider of the status tab,
// and fills them back from the table. Each user edit opens an EditStep on the window and goes to
// w_.apply as an EditAction, whose result decides the follow-up: a refused password is reloaded
// and focus returned, and a slider move can mark the contrast as changed by the user. The read_
// and load_ methods refill controls from state().table. refocused() tells a real entry into a
// password box from one regained from a message box.
QString qstr(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

const QString pass_tooltip = QStringLiteral("The password may be required for writed or manual writed.");
const QString pass1_tooltip = QStringLiteral("The password may be required for reading pager.");

} // namespace

// ---- building --------------------------------------------------------------

void StatusPage::build_menu(QGroupBox* box)
{
    // Two columns of four, in the order of the entry codes.
    for (int t = 0; t < menu_entry_count; ++t) {
        auto* c = new QCheckBox(qstr(menu_captions[t]), box);
        c->setObjectName(QStringLiteral("chkMenu_%1").arg(t));
        // Column is t / 4 and row is t % 4: entry 5 lands at x = 10 + 170 = 180, y = 24 + 1 * (22
        // + 4) = 50.
        c->setGeometry(10 + (t / 4) * 170, 24 + (t % 4) * (check_height + row_gap), 165, check_height);
        // toggled passes the new checked state, so a checked box sends 1 and an unchecked one 0.
        connect(c, &QCheckBox::toggled, this, [this, c](bool off) {
            EditStep step(w_, c);
            // Reloading sets the boxes too and raises toggled; the step is still opened, but
            // nothing is applied while the window is loading.
            if (!w_.ctl_loading())
                w_.apply(EditAction::check(c->objectName(), off ? 1 : 0));
        });
        chkMenu_[t] = c;
    }
    // Just below the four rows: 24 + 4 * 26 + 4 = 132.
    const int y = 24 + 4 * (check_height + row_gap) + 4;
    auto* caption = make_label(QStringLiteral("Default Alert Tone"), QStringLiteral("lbl_cboTone"), box,
                               QRect(10, y + 2, 160, list_height));
    cboTone_ = new QComboBox(box);
    cboTone_->setObjectName(QStringLiteral("cboTone"));
    for (const auto& item : tone_items)
        cboTone_->addItem(qstr(item.text));
    // Items are added and the selection cleared before the connect below, so building the list
    // sends no edit.
    cboTone_->setCurrentIndex(-1);
    cboTone_->setGeometry(180, y, 160, list_height);
    follow_visibility(cboTone_, caption);
    connect(cboTone_, &QComboBox::currentIndexChanged, this, [this](int index) {
        EditStep step(w_, cboTone_);
        w_.apply(EditAction::list(cboTone_->objectName(), index));
    });
}

void StatusPage::build_passwords(QGroupBox* box)
{
    w_.place_group(box, Tab::Status, "Password");
    make_label(QStringLiteral("Password(4 Dec)"), QStringLiteral("lbl_txtPass"), box, {})->setToolTip(pass_tooltip);
    txtPass_ = make_text_box(QStringLiteral("txtPass"), box, {}, pass_length);
    txtPass_->setToolTip(pass_tooltip);
    make_label(QStringLiteral("R/W Password"), QStringLiteral("lbl_txtPass1"), box, {})->setToolTip(pass1_tooltip);
    txtPass1_ = make_text_box(QStringLiteral("txtPass1"), box, {}, pass1_length);
    txtPass1_->setToolTip(pass1_tooltip);
    txtPass1_->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    stack_rows(box, {"chkCtl_28", "chkCtl_27", "txtPass", "txtPass1"});

    // Each box starts with a reason other than ActiveWindowFocusReason, so its first entry is
    // never taken for a refocus.
    for (QLineEdit* e : {txtPass_, txtPass1_}) {
        focus_in_reason_.insert(e, Qt::OtherFocusReason);
        e->installEventFilter(this);
    }
    // Both boxes start empty on entry, so leaving without typing keeps the
    // stored password. Getting the focus back from a message box is not an
    // entry: the box keeps what the refusal restored.
    w_.watch_text_box(txtPass_, {[this] {
                                     if (refocused(txtPass_))
                                         return;
                                     // read_pass may have widened the limit to show a long stored
                                     // value; an entry typed by hand goes back to pass_length.
                                     txtPass_->setMaxLength(pass_length);
                                     txtPass_->clear();
                                 },
                                 [this] { read_pass(); }, [this] { txtPass_KeyUp(); }, {}});
    w_.watch_text_box(txtPass1_, {[this] {
                                      if (refocused(txtPass1_))
                                          return;
                                      txtPass1_->clear();
                                      // Whatever read_pass1 chose for display, typing is always
                                      // masked.
                                      txtPass1_->setEchoMode(QLineEdit::Password);
                                  },
                                  [this] { txtPass1_LostFocus(); }, {}, {}});
}

void StatusPage::build_contrast(QGroupBox* box)
{
    QLabel* screen = make_label(QStringLiteral("Screen"), QStringLiteral("lblContrast"), box, QRect(10, 26, 70, 24));
    QFont f = screen->font();
    f.setBold(true);
    screen->setFont(f);
    slider1_ = new EBSlider(box);
    slider1_->setObjectName(QStringLiteral("Slider1"));
    slider1_->setGeometry(90, 26, 200, 24);
    slider1_->set_min(contrast_min);
    slider1_->set_max(contrast_max);
    slider1_->set_value(contrast_max);
    make_label(QString::number(contrast_max), QStringLiteral("lblValue"), box, QRect(300, 26, 40, 24));
    // Connected only now: the design value above is not the table's.
    slider1_->setProperty("caption", QStringLiteral("Contrast"));
    connect(slider1_, &EBSlider::changed, this, [this] {
        EditStep step(w_, slider1_, true); // a drag is one step
        Slider1_Changed();
    });
}

// ---- passwords -------------------------------------------------------------

bool StatusPage::refocused(QObject* box) const
{
    // A box absent from the hash gives 0, which is not ActiveWindowFocusReason, so it counts as a
    // real entry.
    return focus_in_reason_.value(box) == Qt::ActiveWindowFocusReason;
}

void StatusPage::read_pass()
{
    // Qualified so the free function is called, not this member of the same name.
    const QString text = meridia::read_pass(state().table);
    // A digit byte above 9 shows in full, beyond what the box lets one type.
    txtPass_->setMaxLength(std::max<int>(pass_length, text.size()));
    // QLineEdit cuts text longer than its maximum length, which is why the limit is raised first.
    txtPass_->setText(text);
}

void StatusPage::txtPass_KeyUp()
{
    // An accepted edit leaves the box as typed; a refused one shows the stored password again and
    // gets the focus back.
    if (!w_.apply(EditAction::typed(txtPass_->objectName(), txtPass_->text())).refused)
        return;
    read_pass();
    w_.return_focus(txtPass_);
}

void StatusPage::read_pass1()
{
    const QString stored = meridia::read_pass1(state().table);
    txtPass1_->setEchoMode(pass1_shown_in_clear(stored) ? QLineEdit::Normal : QLineEdit::Password);
    txtPass1_->setText(stored);
}

void StatusPage::txtPass1_LostFocus()
{
    // The apply result is not checked: the box is reloaded either way, so it shows what the table
    // holds now.
    w_.apply(EditAction::typed(txtPass1_->objectName(), txtPass1_->text()));
    read_pass1();
}

// ---- contrast --------------------------------------------------------------

void StatusPage::load_contrast()
{
    const int v = contrast_to_load(state().table);
    // Set before the slider moves: each set_value raises changed, and Slider1_Changed reads this
    // baseline.
    state().contrast_baseline = v;
    // Twice, as the pager tools always loaded it; each raises Changed.
    slider1_->set_value(v);
    slider1_->set_value(v);
    w_.show_result(w_.model().contrast_loaded(v));
}

void StatusPage::Slider1_Changed()
{
    const EditAction moved = EditAction::slider(slider1_->objectName(), slider1_->value(), state().contrast_baseline);
    // Only a move the apply result reports as the user's marks the contrast changed; nothing here
    // clears the flag.
    if (w_.apply(moved).user_contrast)
        state().contrast_changed = true;
}

} // namespace meridia
