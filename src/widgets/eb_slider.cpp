#include "widgets/eb_slider.h"

#include "widgets/draw_edge.h"
#include "widgets/property_bag.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace meridia {

namespace {

constexpr int default_min = 0;
constexpr int default_max = 100;
constexpr int default_position = 50;
constexpr int default_slider_width = 315;
constexpr int default_border_style = 0;
constexpr int default_orientation = 0;

// A press or drag lands the thumb on a multiple of 15 twips: one pixel of a
// 96-dpi screen, whatever screen the control is on.
constexpr long long thumb_step = 15;

// The groove stops this far short of both ends.
constexpr double groove_inset = 15;

// Halves go to the even neighbour (4.5 gives 4, 5.5 gives 6), so a press
// lands on the same value it always has.
double round_half_even(double x)
{
    const double f = std::floor(x);
    const double d = x - f;
    if (d > 0.5)
        return f + 1;
    if (d < 0.5)
        return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// Max + Min - v without the overflow the 32-bit sum would hit near the
// ends of the range; a result inside Min..Max always fits.
int mirror(int min, int max, int v)
{
    return static_cast<int>(std::int64_t(max) + min - v);
}

} // namespace

// picSlider: its background is the thumb colour. A press on it only grabs
// the mouse; the thumb moves while it is dragged with the left button.
class EBSlider::Thumb : public QWidget {
public:
    explicit Thumb(EBSlider* owner)
        : QWidget(owner)
        , owner_(owner)
    {
        setObjectName(QStringLiteral("picSlider"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), owner_->slider_color());
        draw_edge(p, rect(), edge_raised_inner, palette());
    }

    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            owner_->drag(event->position());
    }

private:
    EBSlider* owner_;
};

EBSlider::EBSlider(QWidget* parent)
    : QWidget(parent)
    , picSlider_(new Thumb(this))
{
    init_properties();
}

EBSlider::~EBSlider() = default;

double EBSlider::twips_per_pixel_x() const
{
    return 1440.0 / logicalDpiX();
}

double EBSlider::twips_per_pixel_y() const
{
    return 1440.0 / logicalDpiY();
}

double EBSlider::track_length() const
{
    return horizontal() ? width() * twips_per_pixel_x() : height() * twips_per_pixel_y();
}

int EBSlider::value() const
{
    return horizontal() ? position_value_ : mirror(min_, max_, position_value_);
}

void EBSlider::store_value(int v)
{
    position_value_ = horizontal() ? v : mirror(min_, max_, v);
}

// Min and Max keep the value, not the thumb position: on a vertical slider
// the position is counted from the other end, and keeping it would move
// the value (lowering Max below it would send it to Min).
void EBSlider::set_min(int v)
{
    if (v > max_)
        return;
    const int current = value();
    const bool raised = current < v;
    min_ = v;
    store_value(raised ? v : current);
    position_thumb();
    if (raised)
        emit property_changed(QStringLiteral("Value"));
    emit property_changed(QStringLiteral("Min"));
}

void EBSlider::set_max(int v)
{
    if (v <= min_)
        return;
    const int current = value();
    const bool lowered = current > v;
    max_ = v;
    store_value(lowered ? v : current);
    position_thumb();
    if (lowered)
        emit property_changed(QStringLiteral("Value"));
    emit property_changed(QStringLiteral("Max"));
}

void EBSlider::set_value(int v)
{
    if (v < min_)
        v = min_;
    else if (v > max_)
        v = max_;
    store_value(v);
    position_thumb();
    emit property_changed(QStringLiteral("Value"));
    emit changed();
}

void EBSlider::set_slider_width(int twips)
{
    // A negative thumb length has no geometry to give the thumb.
    if (twips < 0 || twips >= track_length())
        return;
    slider_width_ = twips;
    if (horizontal()) {
        thumb_.setWidth(twips);
        thumb_.setHeight(height() * twips_per_pixel_y());
    } else {
        thumb_.setHeight(twips);
        thumb_.setWidth(width() * twips_per_pixel_x());
    }
    apply_thumb_geometry();
    picSlider_->update();
    position_thumb();
    emit property_changed(QStringLiteral("SliderWidth"));
}

QColor EBSlider::slider_color() const
{
    return slider_color_.isValid() ? slider_color_ : picSlider_->palette().color(QPalette::Button);
}

void EBSlider::set_slider_color(const QColor& c)
{
    slider_color_ = c;
    picSlider_->update();
    emit property_changed(QStringLiteral("SliderColor"));
}

void EBSlider::set_orientation(int o)
{
    orientation_ = o;
    set_slider_width(slider_width_);
    picSlider_->update();
    layout_parts();
}

void EBSlider::set_border_style(int style)
{
    border_style_ = style;
    update();
}

void EBSlider::init_properties()
{
    min_ = default_min;
    max_ = default_max;
    position_value_ = default_position;
    slider_width_ = default_slider_width;
    slider_color_ = QColor();
    picSlider_->update();
    set_orientation(default_orientation);
    set_border_style(default_border_style);
    position_thumb();
}

void EBSlider::read_properties(const PropertyBag& bag)
{
    min_ = bag.read_property(QStringLiteral("Min"), default_min).toInt();
    max_ = bag.read_property(QStringLiteral("Max"), default_max).toInt();
    position_value_ = bag.read_property(QStringLiteral("Value"), default_position).toInt();
    slider_width_ = bag.read_property(QStringLiteral("SliderWidth"), default_slider_width).toInt();
    slider_color_ = bag.read_property(QStringLiteral("SliderColor"), QColor()).value<QColor>();
    picSlider_->update();
    set_border_style(bag.read_property(QStringLiteral("BorderStyle"), default_border_style).toInt());
    set_orientation(bag.read_property(QStringLiteral("Orientation"), default_orientation).toInt());
    position_thumb();
}

void EBSlider::write_properties(PropertyBag& bag) const
{
    bag.write_property(QStringLiteral("Min"), min_, default_min);
    bag.write_property(QStringLiteral("Max"), max_, default_max);
    bag.write_property(QStringLiteral("Value"), position_value_, default_position);
    bag.write_property(QStringLiteral("SliderWidth"), slider_width_, default_slider_width);
    bag.write_property(QStringLiteral("SliderColor"), slider_color_, QColor());
    bag.write_property(QStringLiteral("BorderStyle"), border_style_, default_border_style);
    bag.write_property(QStringLiteral("Orientation"), orientation_, default_orientation);
}

// The groove and the thumb's cross size follow the control, one pixel short
// of its right and bottom edges.
void EBSlider::layout_parts()
{
    const double tx = twips_per_pixel_x();
    const double ty = twips_per_pixel_y();
    const double w = width() * tx - tx;
    const double h = height() * ty - ty;
    if (horizontal()) {
        groove_ = QLineF(groove_inset, h / 2, w - groove_inset, h / 2);
        thumb_ = QRectF(thumb_.x(), 0, slider_width_, h);
    } else {
        groove_ = QLineF(w / 2, groove_inset, w / 2, h - groove_inset);
        thumb_ = QRectF(0, thumb_.y(), w, slider_width_);
    }
    apply_thumb_geometry();
    update();
    position_thumb();
}

void EBSlider::position_thumb()
{
    // An empty range has no scale; the thumb stays where it is.
    if (max_ == min_)
        return;
    const double scale = (track_length() - slider_width_) / (double(max_) - double(min_));
    move_thumb_to(scale * (double(position_value_) - double(min_)));
}

void EBSlider::move_thumb_to(double offset)
{
    if (horizontal())
        thumb_.moveLeft(offset);
    else
        thumb_.moveTop(offset);
    apply_thumb_geometry();
}

void EBSlider::apply_thumb_geometry()
{
    const double tx = twips_per_pixel_x();
    const double ty = twips_per_pixel_y();
    picSlider_->setGeometry(qRound(thumb_.x() / tx), qRound(thumb_.y() / ty),
                            std::max(0, qRound(thumb_.width() / tx)), std::max(0, qRound(thumb_.height() / ty)));
}

// Puts the thumb's centre near `p` (twips along the axis) and takes the
// value from where the thumb lands. `thumb_length` is the length the scale
// is measured with.
void EBSlider::track(double p, double thumb_length)
{
    const double length = track_length();
    const double room = length - slider_width_;
    long long t = static_cast<long long>(round_half_even(p - slider_width_ / 2.0));
    t = t / thumb_step * thumb_step;
    if (t < 0)
        t = 0;
    else if (t > room)
        t = static_cast<long long>(round_half_even(room));

    // With Max equal to Min every place means Min.
    if (max_ == min_) {
        position_value_ = min_;
        emit changed();
        return;
    }
    move_thumb_to(double(t));

    const float scale = static_cast<float>((length - thumb_length) / (double(max_) - double(min_)));
    double v = double(min_) + double(t) / double(scale);
    // A thumb as long as the track leaves no room to measure in.
    if (!std::isfinite(v))
        v = min_;
    v = std::clamp(round_half_even(v), double(std::numeric_limits<int>::min()),
                   double(std::numeric_limits<int>::max()));
    // The thumb can be longer or shorter than SliderWidth until the next
    // layout; the value still stays in range.
    if (min_ <= max_)
        v = std::clamp(v, double(min_), double(max_));
    position_value_ = static_cast<int>(v);
    emit changed();
}

void EBSlider::drag(const QPointF& inside_thumb)
{
    const double p = horizontal() ? thumb_.x() + inside_thumb.x() * twips_per_pixel_x()
                                  : thumb_.y() + inside_thumb.y() * twips_per_pixel_y();
    track(p, slider_width_);
}

void EBSlider::mousePressEvent(QMouseEvent* event)
{
    if (horizontal())
        track(event->position().x() * twips_per_pixel_x(), thumb_.width());
    else
        track(event->position().y() * twips_per_pixel_y(), slider_width_);
}

void EBSlider::resizeEvent(QResizeEvent*)
{
    layout_parts();
}

void EBSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    draw_edge(p, rect(), border_style_, palette());

    // Two lines on the same coordinates: the 2-pixel shadow with the
    // 1-pixel highlight over its second row or column, a sunken groove.
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const double tx = twips_per_pixel_x();
    const double ty = twips_per_pixel_y();
    if (horizontal()) {
        const int y = qRound(groove_.y1() / ty);
        const int x0 = qRound(groove_.x1() / tx);
        const int x1 = qRound(groove_.x2() / tx);
        if (x1 > x0) {
            p.fillRect(QRect(x0, y - 1, x1 - x0, 2), shadow);
            p.fillRect(QRect(x0, y, x1 - x0, 1), highlight);
        }
    } else {
        const int x = qRound(groove_.x1() / tx);
        const int y0 = qRound(groove_.y1() / ty);
        const int y1 = qRound(groove_.y2() / ty);
        if (y1 > y0) {
            p.fillRect(QRect(x - 1, y0, 2, y1 - y0), shadow);
            p.fillRect(QRect(x, y0, 1, y1 - y0), highlight);
        }
    }
}

} // namespace meridia
