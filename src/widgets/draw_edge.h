#pragma once
#include <QPalette>
#include <QRect>

class QPainter;

namespace meridia {

// Edge codes as the platform's edge routine takes them: bits 0-1 choose the
// outer ring, bits 2-3 the inner ring. Hosts store these numbers, so they
// keep their values.
inline constexpr int edge_raised_outer = 1;
inline constexpr int edge_sunken_outer = 2;
inline constexpr int edge_raised_inner = 4;
inline constexpr int edge_sunken_inner = 8;
inline constexpr int edge_raised = edge_raised_outer | edge_raised_inner; // 5
inline constexpr int edge_etched = edge_sunken_outer | edge_raised_inner; // 6
inline constexpr int edge_bump = edge_raised_outer | edge_sunken_inner;   // 9
inline constexpr int edge_sunken = edge_sunken_outer | edge_sunken_inner; // 10

// Draws the 3-D edge `edge` on all four sides of `r`, one pixel per ring,
// in the palette's bevel colours: Light stands for the button highlight,
// Midlight for the 3-D light, Dark for the button shadow and Shadow for the
// 3-D dark shadow. An inner ring without an outer one takes the outer place.
// A ring whose code has both its raised and sunken bits set draws nothing,
// as does code 0.
void draw_edge(QPainter& painter, const QRect& r, int edge, const QPalette& palette);

} // namespace meridia
