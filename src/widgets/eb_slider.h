#pragma once
#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QWidget>

namespace meridia {

class PropertyBag;

// ctlEBSlider: a groove with a draggable thumb, horizontal or vertical,
// over an integer range. Lengths the host sees (SliderWidth, the thumb's
// place) are in twips, 1/1440 inch. The thumb is the child "picSlider".
//
// The control keeps `position_value`, the value as a thumb position: the
// value itself when horizontal, Max + Min - value when vertical, so that the
// top end of a vertical slider is Max.
class EBSlider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Min READ min WRITE set_min)
    Q_PROPERTY(int Max READ max WRITE set_max)
    Q_PROPERTY(int Value READ value WRITE set_value)
    Q_PROPERTY(int SliderWidth READ slider_width WRITE set_slider_width)
    Q_PROPERTY(QColor SliderColor READ slider_color WRITE set_slider_color)
    Q_PROPERTY(int Orientation READ orientation WRITE set_orientation)
    Q_PROPERTY(int BorderStyle READ border_style WRITE set_border_style)

public:
    explicit EBSlider(QWidget* parent = nullptr);
    ~EBSlider() override;

    // Refused when above Max; equal to Max is allowed. A value below the
    // new Min is raised to it, reported as "Value" but without changed().
    int min() const { return min_; }
    void set_min(int v);

    // Refused unless above Min. A value above the new Max is lowered to it,
    // reported as "Value" but without changed().
    int max() const { return max_; }
    void set_max(int v);

    // Clamped to Min..Max; always emits changed(), also for the same value.
    int value() const;
    void set_value(int v);

    // Length of the thumb along the axis, in twips. Refused unless it is
    // smaller than the control's length along the axis and not negative.
    int slider_width() const { return slider_width_; }
    void set_slider_width(int twips);

    // The thumb's colour. Until one is set it is the palette's button
    // colour and follows the palette; an invalid colour returns to that.
    QColor slider_color() const;
    void set_slider_color(const QColor& c);

    // 0 horizontal, anything else vertical. The thumb keeps its place along
    // the axis, so the value reads from the other end afterwards.
    int orientation() const { return orientation_; }
    void set_orientation(int o);

    // Edge code of the outer border (see draw_edge.h): 0 none, 5 raised,
    // 6 etched, 9 bump, 10 sunken.
    int border_style() const { return border_style_; }
    void set_border_style(int style);

    // The design-time properties, named as the host stores them: "Min",
    // "Max", "Value" (holding `position_value`), "SliderWidth",
    // "SliderColor" (an invalid QColor for the palette's button colour),
    // "BorderStyle", "Orientation". Reading takes Min, Max, the position and
    // SliderWidth as stored, without checks. A new control starts as
    // init_properties() leaves it.
    void init_properties();
    void read_properties(const PropertyBag& bag);
    void write_properties(PropertyBag& bag) const;

    // The thumb's rectangle in twips; the child widget shows it rounded to
    // whole pixels.
    QRectF thumb_rect() const { return thumb_; }

signals:
    // The value was set, or the user pressed the control or dragged the thumb.
    void changed();
    // A design-time property changed, by the name the host stores it under.
    void property_changed(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    class Thumb;

    bool horizontal() const { return orientation_ == 0; }
    double twips_per_pixel_x() const;
    double twips_per_pixel_y() const;
    double track_length() const;
    void store_value(int v);
    void layout_parts();
    void position_thumb();
    void move_thumb_to(double offset);
    void apply_thumb_geometry();
    void track(double p, double thumb_length);
    void drag(const QPointF& inside_thumb);

    int min_ = 0;
    int max_ = 100;
    int position_value_ = 50;
    int slider_width_ = 315;
    int border_style_ = 0;
    int orientation_ = 0;
    QColor slider_color_;   // invalid: the palette's button colour
    QRectF thumb_;          // twips
    QLineF groove_;         // twips
    Thumb* picSlider_ = nullptr;
};

} // namespace meridia
