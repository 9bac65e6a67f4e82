/*
 * Draws one small tile of diagonal lines at construction and paints it over the window's whole
 * area; passing the mouse over the widget takes the focus.
 */
#include "tab_background.h"

#include <QPainter>

namespace meridia {

namespace {
QPixmap make_tile()
{
    // A quiet brushed pattern; drawn here rather than shipped as a file.
    QPixmap tile(48, 48);
    tile.fill(QColor(0xDD, 0xE4, 0xEC));
    QPainter p(&tile);
    p.setPen(QColor(0xD2, 0xDA, 0xE4));
    // Starting at -48 lets the diagonals also cover the tile's left corner.
    for (int i = -48; i < 48; i += 6)
        p.drawLine(i, 48, i + 48, 0);
    return tile;
}
} // namespace

TabBackground::TabBackground(QWidget* parent) : QWidget(parent), tile_(make_tile())
{
    setObjectName(QStringLiteral("picTabBack"));
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
}

void TabBackground::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QWidget* w = window();
    const int cols = w->width() / tile_.width();
    const int rows = w->height() / tile_.height();
    // The bounds are inclusive, adding one tile for the remainder: a 500-wide window gives 10
    // columns and draws 11, up to 528.
    for (int i = 0; i <= cols; ++i)
        for (int j = 0; j <= rows; ++j)
            p.drawPixmap(i * tile_.width(), j * tile_.height(), tile_);
}

void TabBackground::mouseMoveEvent(QMouseEvent*)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
}

} // namespace meridia
