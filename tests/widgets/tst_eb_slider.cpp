/*
 * Exercises the EBSlider widget through its setters, Qt properties, mouse events, property bags
 * and grabbed pixels, and checks values, thumb offsets in twips, signal counts and bevel colours.
 * Each data-driven slot builds a fresh slider with make_slider, which sets orientation, then
 * range, then value, and compares against numbers worked out for a 133-pixel track at 96 dpi. Two
 * signals are watched through QSignalSpy: changed, counted per action, and property_changed, whose
 * first argument names each property that moved, in order. Mouse input goes through send_mouse,
 * either to the slider itself, where a press places the thumb, or to the child found by thumb_of,
 * where a press takes hold and later moves drag. Painting tests set a palette whose roles all
 * differ and read single pixels from a grab.
 */
#include "widgets/draw_edge.h"
#include "widgets/eb_slider.h"
#include "widgets/property_bag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>

using namespace meridia;

// The sliders below sit on a 96-dpi screen, 15 twips a pixel. A 133-pixel
// track is 1995 twips; the default 315-twip thumb then travels 1680 twips,
// 240 twips a step on the contrast range 1-8.

namespace {

// Orientation codes as set_orientation takes them; a new control reports 0, the horizontal one.
constexpr int horizontal = 0;
constexpr int vertical = 1;

// Sets any range regardless of the current one, using the setters' refusals shown in setters_data:
// set_max refuses a Max not above Min, and set_min refuses a Min above Max.
void set_range(EBSlider& s, int min, int max)
{
    // Dropping Min to the int floor first lets any Max above it through; the real Min then fits
    // under it. Starting from the default 0-100, a direct set_max(-5) would be refused.
    s.set_min(std::numeric_limits<int>::min());
    s.set_max(max);
    s.set_min(min);
}

// The value is set after the range, so the range setters' clamping cannot shift it; an
// out-of-range value is still clamped by set_value itself.
std::unique_ptr<EBSlider> make_slider(int orientation, QSize size, int min, int max, int value)
{
    auto s = std::make_unique<EBSlider>();
    s->resize(size);
    s->set_orientation(orientation);
    set_range(*s, min, max);
    s->set_value(value);
    s->show();
    return s;
}

// Builds a widget size from a length along the slider's axis and a thickness across it.
QSize along(int orientation, int length, int across)
{
    return orientation == horizontal ? QSize(length, across) : QSize(across, length);
}

// Reads the thumb's leading edge in twips as a double, so half-twip offsets stay exact.
double thumb_offset(const EBSlider& s)
{
    return s.orientation() == horizontal ? s.thumb_rect().x() : s.thumb_rect().y();
}

// Null when the slider has no child of that name; drag checks for this before use.
QWidget* thumb_of(EBSlider& s)
{
    return s.findChild<QWidget*>(QStringLiteral("picSlider"));
}

// sendEvent delivers at once, so the slider's state can be compared as soon as this returns; the
// global point is mapped from the local one.
void send_mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(local), w->mapToGlobal(QPointF(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Property names in emission order, taken from the first argument of each property_changed.
QStringList reported(const QSignalSpy& spy)
{
    QStringList names;
    for (const QList<QVariant>& args : spy)
        names << args.at(0).toString();
    return names;
}

// Bevel colours that tell every role apart on a grab.
QPalette test_palette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(200, 220, 240));
    p.setColor(QPalette::Button, QColor(192, 192, 192));
    p.setColor(QPalette::Light, QColor(255, 255, 255));
    p.setColor(QPalette::Midlight, QColor(224, 224, 160));
    p.setColor(QPalette::Dark, QColor(128, 128, 128));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    return p;
}

// Masks off alpha so grabbed pixels compare with palette colours as plain RGB.
QRgb colour_at(const QImage& image, QPoint at)
{
    return image.pixel(at) & 0xFFFFFF;
}

// Builds a fresh palette each call; its colours match the one the painting tests install.
QRgb role_rgb(QPalette::ColorRole role)
{
    return test_palette().color(role).rgb() & 0xFFFFFF;
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data supplies the rows for the slot of
// the same name without the suffix.
class TestEBSlider : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void setters_data();
    void setters();
    void slider_width_data();
    void slider_width();
    void thumb_placement_data();
    void thumb_placement();
    void orientation_keeps_the_thumb_place();
    void press_data();
    void press();
    void drag_data();
    void drag();
    void empty_range_stays_at_min();
    void new_control_defaults();
    void properties_round_trip_data();
    void properties_round_trip();
    void stored_properties_taken_as_they_are();
    void paint_thumb_and_groove_data();
    void paint_thumb_and_groove();
    void paint_border_data();
    void paint_border();
};

// A twip is 1/1440 inch, so 96 dpi gives the 15 twips per pixel every expected number uses; a
// different screen fails here first.
void TestEBSlider::initTestCase()
{
    // Every pixel position below assumes this.
    EBSlider s;
    QCOMPARE(s.logicalDpiX(), 96);
    QCOMPARE(s.logicalDpiY(), 96);
}

// Each row starts a slider at min, max and value, assigns one property by name, and expects the
// resulting bounds, value, the names reported and the number of Changed signals.
void TestEBSlider::setters_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("assigned");
    QTest::addColumn<int>("new_min");
    QTest::addColumn<int>("new_max");
    QTest::addColumn<int>("new_value");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<int>("changed");

    const QStringList none;
    const QStringList value{"Value"};
    const int int_min = std::numeric_limits<int>::min();
    const int int_max = std::numeric_limits<int>::max();

    // Assigning Value clamps into the range and raises Changed exactly once, clamped or not.
    QTest::newRow("Value above Max clamps to Max") << horizontal << 1 << 8 << 5 << "Value" << 20 << 1 << 8 << 8 << value << 1;
    QTest::newRow("Value below Min clamps to Min") << horizontal << 1 << 8 << 5 << "Value" << 0 << 1 << 8 << 1 << value << 1;
    QTest::newRow("the same Value still raises Changed") << horizontal << 1 << 8 << 5 << "Value" << 5 << 1 << 8 << 5 << value << 1;
    // The int floor clamps up to Min 1 like any other low number.
    QTest::newRow("Value at the 32-bit floor") << horizontal << 1 << 8 << 5 << "Value" << int_min << 1 << 8 << 1 << value << 1;
    QTest::newRow("vertical Value above Max") << vertical << 0 << 100 << 30 << "Value" << 150 << 0 << 100 << 100 << value << 1;
    // The span INT_MAX - INT_MIN does not fit in an int; the row expects INT_MAX kept exactly on a
    // vertical slider.
    QTest::newRow("full 32-bit range, vertical")
        << vertical << int_min << int_max << 0 << "Value" << int_max << int_min << int_max << int_max << value << 1;

    // Min may equal Max, yet Max equal to Min is refused below; set_range leans on this asymmetry.
    QTest::newRow("Min equal to Max is accepted")
        << horizontal << 1 << 8 << 5 << "Min" << 8 << 8 << 8 << 8 << QStringList{"Value", "Min"} << 0;
    QTest::newRow("Min above Max is refused") << horizontal << 1 << 8 << 5 << "Min" << 9 << 1 << 8 << 5 << none << 0;
    // A bound that moves the value reports Value before the bound itself and raises no Changed.
    QTest::newRow("Min above the value raises it, no Changed")
        << horizontal << 1 << 8 << 5 << "Min" << 6 << 6 << 8 << 6 << QStringList{"Value", "Min"} << 0;
    QTest::newRow("Min below the value keeps it") << horizontal << 1 << 8 << 5 << "Min" << -3 << -3 << 8 << 5 << QStringList{"Min"} << 0;
    QTest::newRow("Max equal to Min is refused") << horizontal << 1 << 8 << 5 << "Max" << 1 << 1 << 8 << 5 << none << 0;
    QTest::newRow("Max below Min is refused") << horizontal << 1 << 8 << 5 << "Max" << 0 << 1 << 8 << 5 << none << 0;
    QTest::newRow("Max below the value lowers it, no Changed")
        << horizontal << 1 << 8 << 5 << "Max" << 4 << 1 << 4 << 4 << QStringList{"Value", "Max"} << 0;
    QTest::newRow("Max above the value keeps it") << horizontal << 1 << 8 << 5 << "Max" << 100 << 1 << 100 << 5 << QStringList{"Max"} << 0;

    // The position of a vertical slider counts from the other end; the
    // bounds still move the value, not the position.
    QTest::newRow("vertical Max below the value lowers it to Max")
        << vertical << 0 << 100 << 30 << "Max" << 20 << 0 << 20 << 20 << QStringList{"Value", "Max"} << 0;
    QTest::newRow("vertical Max above the value keeps it")
        << vertical << 0 << 100 << 30 << "Max" << 50 << 0 << 50 << 30 << QStringList{"Max"} << 0;
    QTest::newRow("vertical Min above the value raises it to Min")
        << vertical << 0 << 100 << 30 << "Min" << 40 << 40 << 100 << 40 << QStringList{"Value", "Min"} << 0;
    QTest::newRow("vertical Min below the value keeps it")
        << vertical << 0 << 100 << 30 << "Min" << 10 << 10 << 100 << 30 << QStringList{"Min"} << 0;
}

// Goes through setProperty by name, so each name must be a declared Qt property; the write returns
// true even when the slider refuses the number.
void TestEBSlider::setters()
{
    QFETCH(int, orientation);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(QString, property);
    QFETCH(int, assigned);
    QFETCH(int, new_min);
    QFETCH(int, new_max);
    QFETCH(int, new_value);
    QFETCH(QStringList, reports);
    QFETCH(int, changed);

    auto s = make_slider(orientation, along(orientation, 133, 20), min, max, value);
    QSignalSpy changes(s.get(), &EBSlider::changed);
    QSignalSpy reports_spy(s.get(), &EBSlider::property_changed);

    QVERIFY(s->setProperty(property.toLatin1().constData(), assigned));

    QCOMPARE(s->min(), new_min);
    QCOMPARE(s->max(), new_max);
    QCOMPARE(s->value(), new_value);
    QCOMPARE(reported(reports_spy), reports);
    QCOMPARE(changes.count(), changed);
}

// Offset is travel times value over range: the default 315-twip thumb leaves 1995 - 315 = 1680
// twips of travel, and value 50 of 0-100 puts it at 840.
void TestEBSlider::slider_width_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("requested");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("offset"); // thumb offset afterwards, twips

    // 133 x 20 pixels: 1995 twips along, 300 across; value 50 of 0-100.
    QTest::newRow("default thumb") << horizontal << 315 << true << 840.0;
    // 1994 leaves 1 twip of travel, so half of it is 0.5.
    QTest::newRow("one twip short of the track") << horizontal << 1994 << true << 0.5;
    QTest::newRow("as long as the track") << horizontal << 1995 << false << 840.0;
    QTest::newRow("longer than the track") << horizontal << 3000 << false << 840.0;
    // A zero-length thumb travels the whole 1995 twips; half is 997.5.
    QTest::newRow("no length at all") << horizontal << 0 << true << 997.5;
    QTest::newRow("negative length") << horizontal << -15 << false << 840.0;
    // The slider is built 133 x 20 and only turned, so a vertical track is 20 pixels, 300 twips.
    // Refused rows return before the offset column is read.
    QTest::newRow("vertical 300-twip track refuses 315") << vertical << 315 << false << -1.0;
    // 285 leaves 15 twips of travel, half of it 7.5; the thumb widget is qRound(19.0) = 19 pixels
    // long.
    QTest::newRow("vertical 285 fits") << vertical << 285 << true << 7.5;
}

void TestEBSlider::slider_width()
{
    QFETCH(int, orientation);
    QFETCH(int, requested);
    QFETCH(bool, accepted);
    QFETCH(double, offset);

    auto s = make_slider(horizontal, QSize(133, 20), 0, 100, 50);
    s->set_orientation(orientation);
    const int before = s->slider_width();
    const QRectF thumb_before = s->thumb_rect();
    QSignalSpy changes(s.get(), &EBSlider::changed);
    QSignalSpy reports(s.get(), &EBSlider::property_changed);

    s->set_slider_width(requested);

    // A width change never raises Changed, accepted or not.
    QCOMPARE(changes.count(), 0);
    if (!accepted) {
        QCOMPARE(s->slider_width(), before);
        QCOMPARE(s->thumb_rect(), thumb_before);
        QVERIFY(reports.isEmpty());
        return;
    }
    QCOMPARE(s->slider_width(), requested);
    QCOMPARE(reported(reports), QStringList{"SliderWidth"});
    // The thumb spans the whole control across the axis.
    const QRect thumb = thumb_of(*s)->geometry();
    if (orientation == horizontal) {
        QCOMPARE(s->thumb_rect().width(), double(requested));
        // Pixel lengths round twips over 15: 1994 becomes 133 and 0 becomes 0.
        QCOMPARE(thumb.size(), QSize(qRound(requested / 15.0), 20));
    } else {
        QCOMPARE(s->thumb_rect().height(), double(requested));
        QCOMPARE(thumb.size(), QSize(133, qRound(requested / 15.0)));
    }
    QCOMPARE(thumb_offset(*s), offset);
}

// Horizontal offset is (value - min) x 1680 / (max - min); vertical counts (max - value) the same
// way from the top.
void TestEBSlider::thumb_placement_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("offset"); // twips from the left or top

    QTest::newRow("contrast 1 at the left") << horizontal << 1 << 8 << 1 << 0.0;
    QTest::newRow("contrast 4") << horizontal << 1 << 8 << 4 << 720.0;
    QTest::newRow("contrast 8 at the right") << horizontal << 1 << 8 << 8 << 1680.0;
    // 1680 / 9 is about 186.67 twips, whose pixel edge is qRound(12.44) = 12.
    QTest::newRow("fractional twips") << horizontal << 0 << 9 << 1 << 1680.0 / 9;
    QTest::newRow("a third of the way") << horizontal << 0 << 9 << 3 << 560.0;
    QTest::newRow("vertical Max at the top") << vertical << 1 << 8 << 8 << 0.0;
    QTest::newRow("vertical Min at the bottom") << vertical << 1 << 8 << 1 << 1680.0;
    // (8 - 4) x 240 = 960 twips down from the top.
    QTest::newRow("vertical 4 is four steps from the top") << vertical << 1 << 8 << 4 << 960.0;
}

void TestEBSlider::thumb_placement()
{
    QFETCH(int, orientation);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(double, offset);

    auto s = make_slider(orientation, along(orientation, 133, 20), min, max, value);

    QCOMPARE(s->value(), value);
    QCOMPARE(thumb_offset(*s), offset);
    const QRect thumb = thumb_of(*s)->geometry();
    // The thumb widget's pixel edge is its twip offset over 15, rounded.
    QCOMPARE(orientation == horizontal ? thumb.x() : thumb.y(), qRound(offset / 15));
}

void TestEBSlider::orientation_keeps_the_thumb_place()
{
    auto s = make_slider(horizontal, QSize(133, 133), 0, 100, 30);
    const double offset = s->thumb_rect().x();
    QSignalSpy changes(s.get(), &EBSlider::changed);

    s->set_orientation(vertical);

    // The stored position is kept, so the value now reads from the top.
    QCOMPARE(s->value(), 70);
    // Value 30 of 0-100 is 504 twips, 30% of 1680, now measured down from the top.
    QCOMPARE(s->thumb_rect().y(), offset);
    QCOMPARE(s->thumb_rect().x(), 0.0);
    // The thumb keeps its 315-twip length, now along the vertical axis, and spans the full width
    // at x = 0.
    QCOMPARE(s->thumb_rect().height(), 315.0);
    QCOMPARE(changes.count(), 0);
}

// A press on the track centres the thumb on it: pixel x 15 twips, less half the thumb, rounded to
// a whole twip, cut down to whole 15-twip pixels, held within the travel, then 1 + offset / 240
// rounded. The rows show halves going to the even neighbour.
void TestEBSlider::press_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("slider_width");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("pixel"); // along the axis
    QTest::addColumn<int>("button");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("value");

    const int left = Qt::LeftButton;
    // Contrast range on the 1995-twip track: 240 twips a step.
    QTest::newRow("847.5 rounds to 848, cut to 840; 4.5 rounds to 4") << horizontal << 315 << 1 << 8 << 67 << left << 840.0 << 4;
    QTest::newRow("832.5 rounds to 832, cut to 825; 4.44") << horizontal << 315 << 1 << 8 << 66 << left << 825.0 << 4;
    QTest::newRow("2.5 rounds to 2") << horizontal << 315 << 1 << 8 << 35 << left << 360.0 << 2;
    QTest::newRow("3.5 rounds to 4") << horizontal << 315 << 1 << 8 << 51 << left << 600.0 << 4;
    // 75 - 157.5 is negative, so the offset is held at 0 and the value at Min.
    QTest::newRow("left of half the thumb") << horizontal << 315 << 1 << 8 << 5 << left << 0.0 << 1;
    QTest::newRow("left edge") << horizontal << 315 << 1 << 8 << 0 << left << 0.0 << 1;
    // 1980 - 157.5 = 1822.5 is beyond the travel and is held at 1680.
    QTest::newRow("right end") << horizontal << 315 << 1 << 8 << 132 << left << 1680.0 << 8;
    // Any button places the thumb on a track press, not only the left one.
    QTest::newRow("right button") << horizontal << 315 << 1 << 8 << 67 << int(Qt::RightButton) << 840.0 << 4;
    QTest::newRow("middle button") << horizontal << 315 << 1 << 8 << 35 << int(Qt::MiddleButton) << 360.0 << 2;

    // A 151-twip thumb makes every press land on a half twip, and a range of
    // 1844 makes the value the offset itself.
    QTest::newRow("14.5 rounds to 14, cut to 0") << horizontal << 151 << 0 << 1844 << 6 << left << 0.0 << 0;
    QTest::newRow("29.5 rounds to 30") << horizontal << 151 << 0 << 1844 << 7 << left << 30.0 << 30;
    QTest::newRow("44.5 rounds to 44, cut to 30") << horizontal << 151 << 0 << 1844 << 8 << left << 30.0 << 30;
    // 1904.5 is held at 1844, which is no multiple of 15, so the held end is not cut.
    QTest::newRow("right end reaches Max") << horizontal << 151 << 0 << 1844 << 132 << left << 1844.0 << 1844;

    // The same 840 gives position 4 as it does horizontally; read from the top, 1 + 8 - 4 = 5.
    QTest::newRow("vertical 4.5 from the top is 5") << vertical << 315 << 1 << 8 << 67 << left << 840.0 << 5;
    QTest::newRow("vertical top is Max") << vertical << 315 << 1 << 8 << 0 << left << 0.0 << 8;
    QTest::newRow("vertical bottom is Min") << vertical << 315 << 1 << 8 << 132 << left << 1680.0 << 1;
}

void TestEBSlider::press()
{
    QFETCH(int, orientation);
    QFETCH(int, slider_width);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, pixel);
    QFETCH(int, button);
    QFETCH(double, offset);
    QFETCH(int, value);

    // Every press starts from Min, with the thumb at the horizontal left or the vertical bottom.
    auto s = make_slider(orientation, along(orientation, 133, 20), min, max, min);
    s->set_slider_width(slider_width);
    QSignalSpy changes(s.get(), &EBSlider::changed);
    int values_seen = -1;
    // Records the value as Changed fires, to prove the value is set before the signal.
    connect(s.get(), &EBSlider::changed, s.get(), [&] { values_seen = s->value(); });

    // The across coordinate 10 is the middle of the 20-pixel thickness.
    const QPoint at = orientation == horizontal ? QPoint(pixel, 10) : QPoint(10, pixel);
    const auto b = Qt::MouseButton(button);
    send_mouse(s.get(), QEvent::MouseButtonPress, at, b, b);

    QCOMPARE(thumb_offset(*s), offset);
    QCOMPARE(s->value(), value);
    QCOMPARE(changes.count(), 1);
    // Changed comes after the value is in place.
    QCOMPARE(values_seen, value);
}

// Moves are in the thumb's own pixels, so each one is relative to wherever the previous move left
// the thumb.
void TestEBSlider::drag_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QList<int>>("moves"); // pixels from the thumb's corner
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("changed");

    const int left = Qt::LeftButton;
    // Start 1 puts the thumb at 0, so thumb pixel 67 is control pixel 67, and the sum is the same
    // as for a track press.
    QTest::newRow("one move: 1005 - 157.5, cut to 840, 4.5 to 4") << horizontal << 1 << left << QList<int>{67} << 840.0 << 4 << 1;
    // After the first move the thumb sits at 56 pixels; -20 gives 36, i.e. 540 - 157.5 = 382.5,
    // 382, cut to 375, and 1 + 375 / 240 rounds to 3.
    QTest::newRow("moves count from where the thumb got to")
        << horizontal << 1 << left << QList<int>{67, -20} << 375.0 << 3 << 2;
    // 150 - 157.5 is negative, so the thumb stays at 0, yet the move still raises Changed.
    QTest::newRow("a move within half the thumb stays put, still Changed")
        << horizontal << 1 << left << QList<int>{10} << 0.0 << 1 << 1;
    QTest::newRow("past the right end") << horizontal << 1 << left << QList<int>{300} << 1680.0 << 8 << 1;
    QTest::newRow("left with right held too") << horizontal << 1 << int(Qt::LeftButton | Qt::RightButton) << QList<int>{67}
                                              << 840.0 << 4 << 1;
    // Without a held left button a move neither drags nor raises Changed.
    QTest::newRow("no button") << horizontal << 1 << int(Qt::NoButton) << QList<int>{67} << 0.0 << 1 << 0;
    QTest::newRow("right button") << horizontal << 1 << int(Qt::RightButton) << QList<int>{67} << 0.0 << 1 << 0;
    // Value 8 on a vertical slider puts the thumb at the top, offset 0.
    QTest::newRow("vertical, down from the top") << vertical << 8 << left << QList<int>{67} << 840.0 << 5 << 1;
}

void TestEBSlider::drag()
{
    QFETCH(int, orientation);
    QFETCH(int, start);
    QFETCH(int, buttons);
    QFETCH(QList<int>, moves);
    QFETCH(double, offset);
    QFETCH(int, value);
    QFETCH(int, changed);

    auto s = make_slider(orientation, along(orientation, 133, 20), 1, 8, start);
    QWidget* thumb = thumb_of(*s);
    QVERIFY(thumb);
    QCOMPARE(thumb_offset(*s), 0.0);
    QSignalSpy changes(s.get(), &EBSlider::changed);

    const auto held = Qt::MouseButtons(buttons);
    // A press on the thumb itself only takes hold of it.
    if (held != Qt::NoButton) {
        // Presses with the left button when held, otherwise the right, with all held buttons in
        // the event.
        const auto first = held.testFlag(Qt::LeftButton) ? Qt::LeftButton : Qt::RightButton;
        send_mouse(thumb, QEvent::MouseButtonPress, QPoint(5, 5), first, held);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(s->value(), start);
    }
    for (int m : moves) {
        const QPoint at = orientation == horizontal ? QPoint(m, 5) : QPoint(5, m);
        // As Qt reports motion, the event's button is NoButton and the held ones go in buttons.
        send_mouse(thumb, QEvent::MouseMove, at, Qt::NoButton, held);
    }

    QCOMPARE(thumb_offset(*s), offset);
    QCOMPARE(s->value(), value);
    QCOMPARE(changes.count(), changed);
}

// Once Min reaches Max, presses, drags and set_value all leave the value at 8 and the thumb still,
// but each still raises Changed.
void TestEBSlider::empty_range_stays_at_min()
{
    for (int orientation : {horizontal, vertical}) {
        auto s = make_slider(orientation, along(orientation, 133, 20), 1, 8, 5);
        // Min equal to Max is accepted and lifts the value from 5 to 8.
        s->set_min(8);
        QCOMPARE(s->value(), 8);
        const double offset = thumb_offset(*s);
        QSignalSpy changes(s.get(), &EBSlider::changed);

        const QPoint mid = orientation == horizontal ? QPoint(40, 10) : QPoint(10, 40);
        send_mouse(s.get(), QEvent::MouseButtonPress, mid, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(s->value(), 8);
        QWidget* thumb = thumb_of(*s);
        send_mouse(thumb, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
        send_mouse(thumb, QEvent::MouseMove, QPoint(-60, -60), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(s->value(), 8);
        s->set_value(3);
        QCOMPARE(s->value(), 8);
        // Three signals: the track press, the move and set_value; the thumb press raises none, as
        // in drag.
        QCOMPARE(changes.count(), 3);
        QCOMPARE(thumb_offset(*s), offset);

        // A later Max brings the scale back.
        s->set_max(15);
        QCOMPARE(s->value(), 8);
        // Value 8 is now Min: the left end, or the bottom of a vertical slider.
        QCOMPARE(thumb_offset(*s), orientation == horizontal ? 0.0 : 1680.0);
    }
}

// Checks the defaults, that they are written as nothing, and that the thumb colour follows the
// palette.
void TestEBSlider::new_control_defaults()
{
    EBSlider s;
    QPalette p = s.palette();
    p.setColor(QPalette::Button, QColor(10, 20, 30));
    s.setPalette(p);

    QCOMPARE(s.min(), 0);
    QCOMPARE(s.max(), 100);
    QCOMPARE(s.value(), 50);
    QCOMPARE(s.slider_width(), 315);
    QCOMPARE(s.orientation(), 0);
    QCOMPARE(s.border_style(), 0);
    // The thumb follows the palette's button face until a colour is set.
    QCOMPARE(s.slider_color(), QColor(10, 20, 30));

    MemoryPropertyBag bag;
    s.write_properties(bag);
    QVERIFY(bag.names().isEmpty());

    s.set_slider_color(Qt::red);
    // An invalid QColor returns the thumb to following the palette's Button colour.
    s.set_slider_color(QColor());
    QCOMPARE(s.slider_color(), QColor(10, 20, 30));
}

// Names are written in a fixed order, Orientation only when not 0. The stored Value is the
// position, which for a vertical slider on -5 to 40 with value 12 is -5 + 40 - 12 = 23.
void TestEBSlider::properties_round_trip_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("stored_value"); // the position, not the value

    const QStringList all{"Min", "Max", "Value", "SliderWidth", "SliderColor", "BorderStyle", "Orientation"};
    QTest::newRow("horizontal leaves Orientation out") << horizontal << all.mid(0, 6) << 12;
    QTest::newRow("vertical stores the position from the top") << vertical << all << 23;
}

void TestEBSlider::properties_round_trip()
{
    QFETCH(int, orientation);
    QFETCH(QStringList, names);
    QFETCH(int, stored_value);

    auto s = make_slider(orientation, QSize(133, 133), -5, 40, 12);
    s->set_slider_width(450);
    s->set_slider_color(QColor(255, 0, 0));
    s->set_border_style(edge_sunken);

    MemoryPropertyBag bag;
    s->write_properties(bag);
    QCOMPARE(bag.names(), names);
    QCOMPARE(bag.value("Value").toInt(), stored_value);

    auto t = std::make_unique<EBSlider>();
    t->resize(133, 133);
    t->show();
    QSignalSpy changes(t.get(), &EBSlider::changed);
    // read_properties restores every field without raising Changed.
    t->read_properties(bag);

    QCOMPARE(changes.count(), 0);
    QCOMPARE(t->min(), -5);
    QCOMPARE(t->max(), 40);
    QCOMPARE(t->value(), 12);
    QCOMPARE(t->slider_width(), 450);
    QCOMPARE(t->slider_color(), QColor(255, 0, 0));
    QCOMPARE(t->border_style(), edge_sunken);
    QCOMPARE(t->orientation(), orientation);
    QCOMPARE(thumb_offset(*t), thumb_offset(*s));

    // Written back unchanged, and defaults drop out again.
    MemoryPropertyBag again;
    t->write_properties(again);
    QCOMPARE(again.names(), names);
    t->init_properties();
    // The bag still holds the earlier names, so writing defaults must leave none of them behind;
    // init_properties also resets the value to 50.
    t->write_properties(again);
    QVERIFY(again.names().isEmpty());
    QCOMPARE(t->value(), 50);
}

// Unlike the setters, read_properties neither refuses Max below Min nor clamps Value into range.
void TestEBSlider::stored_properties_taken_as_they_are()
{
    MemoryPropertyBag bag;
    bag.set("Min", 10);
    bag.set("Max", 5);
    bag.set("Value", 70);

    auto s = std::make_unique<EBSlider>();
    s->resize(133, 20);
    s->show();
    s->read_properties(bag);

    QCOMPARE(s->min(), 10);
    QCOMPARE(s->max(), 5);
    QCOMPARE(s->value(), 70);
}

// Each row places the thumb at one end and names a groove pixel away from it plus the step towards
// the groove's highlight row or column.
void TestEBSlider::paint_thumb_and_groove_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("value");
    QTest::addColumn<QPoint>("away");      // a groove pixel clear of the thumb
    QTest::addColumn<QPoint>("across");    // one pixel towards the highlight

    // 20 pixels across: the groove sits at 9.5, the shadow's rows 9 and 10
    // with the highlight over 10.
    QTest::newRow("horizontal at Min") << horizontal << 1 << QPoint(100, 9) << QPoint(0, 1);
    QTest::newRow("horizontal at Max") << horizontal << 8 << QPoint(30, 9) << QPoint(0, 1);
    QTest::newRow("vertical at Max") << vertical << 8 << QPoint(9, 100) << QPoint(1, 0);
    QTest::newRow("vertical at Min") << vertical << 1 << QPoint(9, 30) << QPoint(1, 0);
}

void TestEBSlider::paint_thumb_and_groove()
{
    QFETCH(int, orientation);
    QFETCH(int, value);
    QFETCH(QPoint, away);
    QFETCH(QPoint, across);

    auto s = make_slider(orientation, along(orientation, 133, 20), 1, 8, value);
    s->setPalette(test_palette());
    const QColor red(255, 0, 0);
    s->set_slider_color(red);

    const QImage image = s->grab().toImage();
    const QRect thumb = thumb_of(*s)->geometry();
    // 1680 twips of travel is 112 pixels.
    const int pixels = qRound(1680.0 / 15);
    // The thumb is at the far end when horizontal at Max (right) or vertical at Min (bottom).
    const bool at_far_end = (orientation == horizontal) == (value == 8);
    QCOMPARE(orientation == horizontal ? thumb.x() : thumb.y(), at_far_end ? pixels : 0);

    // The thumb face takes the set colour and its bevel takes Light at the top-left and Dark at
    // the bottom-right.
    QCOMPARE(colour_at(image, thumb.center()), red.rgb() & 0xFFFFFF);
    QCOMPARE(colour_at(image, thumb.topLeft()), role_rgb(QPalette::Light));
    QCOMPARE(colour_at(image, thumb.bottomRight()), role_rgb(QPalette::Dark));
    // The groove's shadow line is Dark and its highlight one pixel across is Light.
    QCOMPARE(colour_at(image, away), role_rgb(QPalette::Dark));
    QCOMPARE(colour_at(image, away + across), role_rgb(QPalette::Light));
}

// Expected palette roles for the outer ring, one pixel from the edge, and the inner ring just
// inside it.
void TestEBSlider::paint_border_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("outer_top_left");
    QTest::addColumn<int>("outer_bottom_right");
    QTest::addColumn<int>("inner_top_left");
    QTest::addColumn<int>("inner_bottom_right");

    const int window = QPalette::Window;
    QTest::newRow("none") << 0 << window << window << window << window;
    QTest::newRow("raised") << edge_raised << int(QPalette::Midlight) << int(QPalette::Shadow) << int(QPalette::Light)
                            << int(QPalette::Dark);
    QTest::newRow("etched") << edge_etched << int(QPalette::Dark) << int(QPalette::Light) << int(QPalette::Light)
                            << int(QPalette::Dark);
    QTest::newRow("bump") << edge_bump << int(QPalette::Midlight) << int(QPalette::Shadow) << int(QPalette::Shadow)
                          << int(QPalette::Midlight);
    QTest::newRow("sunken") << edge_sunken << int(QPalette::Dark) << int(QPalette::Light) << int(QPalette::Shadow)
                            << int(QPalette::Midlight);
    // A style with only an inner ring draws it in the outermost pixels, leaving the next ring as
    // the Window background.
    QTest::newRow("inner ring alone takes the outer place")
        << edge_raised_inner << int(QPalette::Light) << int(QPalette::Dark) << window << window;
}

void TestEBSlider::paint_border()
{
    QFETCH(int, style);
    QFETCH(int, outer_top_left);
    QFETCH(int, outer_bottom_right);
    QFETCH(int, inner_top_left);
    QFETCH(int, inner_bottom_right);

    // The thumb sits in the middle, clear of the left and right ends.
    auto s = make_slider(horizontal, QSize(133, 20), 1, 8, 4);
    s->setPalette(test_palette());
    s->set_border_style(style);
    const QImage image = s->grab().toImage();
    // Last column and last row of the 133 x 20 grab.
    const int r = 132;
    const int b = 19;

    const auto role = [](int v) { return role_rgb(QPalette::ColorRole(v)); };
    QCOMPARE(colour_at(image, {0, 0}), role(outer_top_left));
    QCOMPARE(colour_at(image, {0, 5}), role(outer_top_left));
    QCOMPARE(colour_at(image, {20, 0}), role(outer_top_left));
    QCOMPARE(colour_at(image, {r, 5}), role(outer_bottom_right));
    QCOMPARE(colour_at(image, {20, b}), role(outer_bottom_right));
    // The bottom and right sides own the corners they share with the others.
    QCOMPARE(colour_at(image, {0, b}), role(outer_bottom_right));
    QCOMPARE(colour_at(image, {r, b}), role(outer_bottom_right));
    // The inner ring sits one pixel in from each edge.
    QCOMPARE(colour_at(image, {1, 5}), role(inner_top_left));
    QCOMPARE(colour_at(image, {20, 1}), role(inner_top_left));
    QCOMPARE(colour_at(image, {r - 1, 5}), role(inner_bottom_right));
    QCOMPARE(colour_at(image, {20, b - 1}), role(inner_bottom_right));
}

// Creates the QApplication the widgets need and runs every slot of TestEBSlider.
QTEST_MAIN(TestEBSlider)
#include "tst_eb_slider.moc"
