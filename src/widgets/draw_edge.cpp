/*
 * Draws a bevelled frame of up to two one-pixel rings. The low two bits of edge pick the outer
 * ring: 1 raised, 2 sunken, 0 none, and 3 draws nothing at all. The next two bits pick the inner
 * ring, which sits one pixel inside the outer ring when that ring was drawn.
 */
#include "widgets/draw_edge.h"

#include <QPainter>

namespace meridia {

namespace {

struct RingColours {
    QPalette::ColorRole top_left;
    QPalette::ColorRole bottom_right;
};

// The bottom and right sides are drawn last, so the bottom-left and
// top-right corner pixels take the bottom-right colour, as the classic
// bevel does.
void draw_ring(QPainter& painter, const QRect& r, RingColours colours, const QPalette& palette)
{
    // An empty rectangle draws nothing; one pixel wide, both vertical sides fall on the same
    // column and the right one wins.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QColor tl = palette.color(colours.top_left);
    const QColor br = palette.color(colours.bottom_right);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), tl);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), tl);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), br);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), br);
}

} // namespace

void draw_edge(QPainter& painter, const QRect& r, int edge, const QPalette& palette)
{
    const int outer = edge & 3;
    const int inner = (edge >> 2) & 3;
    const RingColours raised_outer{QPalette::Midlight, QPalette::Shadow};
    const RingColours sunken_outer{QPalette::Dark, QPalette::Light};
    const RingColours raised_inner{QPalette::Light, QPalette::Dark};
    const RingColours sunken_inner{QPalette::Shadow, QPalette::Midlight};

    if (outer == 3)
        return;
    QRect ring = r;
    if (outer != 0) {
        draw_ring(painter, ring, outer == 1 ? raised_outer : sunken_outer, palette);
        // With outer 0 there is no shrink, so the inner ring lies on r itself.
        ring.adjust(1, 1, -1, -1);
    }
    if (inner == 1 || inner == 2)
        draw_ring(painter, ring, inner == 1 ? raised_inner : sunken_inner, palette);
}

} // namespace meridia
