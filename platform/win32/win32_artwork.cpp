/*
 * Paints a named picture into a rectangle of a device context: first the button-face background,
 * then the picture's steps in their stored order, so a later step covers an earlier one, and last
 * the border. Fills are worked out in pixels, while lines go through a world transform.
 */
#include "platform/win32/win32_artwork.h"

#include "platform/toolkit/internal/window_policy.h"

namespace platform::win32 {

namespace {

COLORREF colourOf(const Rgb& c) { return RGB(c.red, c.green, c.blue); }

void fill(HDC dc, const RECT& r, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A line stretched with the picture's grid over the area by the world transform.
void drawLine(HDC dc, const Picture& art, const PictureStep& line, const RECT& area) {
    const int saved = SaveDC(dc);
    // Clipped before the transform is set, while the area's coordinates still count as pixels.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SetGraphicsMode(dc, GM_ADVANCED);
    // On a grid 60 wide over 30 pixels the horizontal scale is 0.5, so x = 60 lands at left + 30.
    const XFORM grid{static_cast<FLOAT>(area.right - area.left) / static_cast<FLOAT>(art.gridWidth),
                     0,
                     0,
                     static_cast<FLOAT>(area.bottom - area.top) / static_cast<FLOAT>(art.gridHeight),
                     static_cast<FLOAT>(area.left),
                     static_cast<FLOAT>(area.top)};
    SetWorldTransform(dc, &grid);
    // The width is in grid units, so the transform scales it too.
    const HPEN pen = CreatePen(PS_SOLID, line.width, colourOf(line.colour));
    const HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, line.x1, line.y1, nullptr);
    LineTo(dc, line.x2, line.y2);
    // A pen still selected into the context cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
    RestoreDC(dc, saved);
}

}  // namespace

void drawPicture(HDC dc, const RECT& area, const std::string& name) {
    fill(dc, area, GetSysColor(COLOR_BTNFACE));
    // Leaves the outermost pixel on each side to the border.
    const RECT inside{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    const auto& art = platform::picture(name);
    for (const auto& step : art.steps) {
        if (step.kind == PictureStep::Kind::Line) {
            drawLine(dc, art, step, inside);
            continue;
        }
        const auto r = fillPixels(art, step, {inside.left, inside.top, inside.right, inside.bottom});
        fill(dc, {r.left, r.top, r.right, r.bottom}, colourOf(step.colour));
    }
    const HBRUSH border = CreateSolidBrush(colourOf(PictureBorder));
    FrameRect(dc, &area, border);
    DeleteObject(border);
}

}  // namespace platform::win32
