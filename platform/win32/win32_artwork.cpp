#include "platform/win32/win32_artwork.h"

#include <initializer_list>

namespace platform::win32 {

namespace {

void fill(HDC dc, const RECT& r, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Whole-pixel bands, the outer two alike, so no band edge blurs.
void drawItalianFlag(HDC dc, const RECT& r) {
    const LONG width = r.right - r.left;
    const LONG outer = (width + 1) / 3;
    const LONG middle = width - 2 * outer;
    fill(dc, {r.left, r.top, r.left + outer, r.bottom}, RGB(0, 146, 70));
    fill(dc, {r.left + outer, r.top, r.left + outer + middle, r.bottom}, RGB(244, 245, 240));
    fill(dc, {r.left + outer + middle, r.top, r.right, r.bottom}, RGB(206, 43, 55));
}

void line(HDC dc, COLORREF colour, int width, std::initializer_list<POINT> points) {
    const HPEN pen = CreatePen(PS_SOLID, width, colour);
    const HGDIOBJ old = SelectObject(dc, pen);
    const auto* p = points.begin();
    MoveToEx(dc, p[0].x, p[0].y, nullptr);
    LineTo(dc, p[1].x, p[1].y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The British flag on a 60 x 30 grid, scaled into the rectangle by the world transform.
void drawBritishFlag(HDC dc, const RECT& r) {
    const COLORREF blue = RGB(1, 33, 105), red = RGB(200, 16, 46), white = RGB(255, 255, 255);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    SetGraphicsMode(dc, GM_ADVANCED);
    const XFORM grid{static_cast<FLOAT>(r.right - r.left) / 60.0F,
                     0,
                     0,
                     static_cast<FLOAT>(r.bottom - r.top) / 30.0F,
                     static_cast<FLOAT>(r.left),
                     static_cast<FLOAT>(r.top)};
    SetWorldTransform(dc, &grid);
    fill(dc, {0, 0, 60, 30}, blue);
    line(dc, white, 6, {{0, 0}, {60, 30}});
    line(dc, white, 6, {{60, 0}, {0, 30}});
    // The red diagonals lie off the middle of the white ones, turning with the flag.
    line(dc, red, 2, {{-1, 1}, {29, 16}});
    line(dc, red, 2, {{31, 14}, {61, 29}});
    line(dc, red, 2, {{61, 1}, {31, 16}});
    line(dc, red, 2, {{29, 14}, {-1, 29}});
    fill(dc, {25, 0, 35, 30}, white);
    fill(dc, {0, 10, 60, 20}, white);
    fill(dc, {27, 0, 33, 30}, red);
    fill(dc, {0, 12, 60, 18}, red);
    RestoreDC(dc, saved);
}

}  // namespace

void drawPicture(HDC dc, const RECT& area, const std::string& name) {
    fill(dc, area, GetSysColor(COLOR_BTNFACE));
    const RECT inside{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    if (name == "flag_it") drawItalianFlag(dc, inside);
    if (name == "flag_uk") drawBritishFlag(dc, inside);
    const HBRUSH border = CreateSolidBrush(RGB(40, 40, 40));
    FrameRect(dc, &area, border);
    DeleteObject(border);
}

}  // namespace platform::win32
