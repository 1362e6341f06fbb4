#include "platform/toolkit/internal/window_policy.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/messages/messages.h"
#include "platform/text/text.h"

namespace platform {

namespace {

// The pictures' colours.
constexpr Rgb Green{0, 146, 70};
constexpr Rgb OffWhite{244, 245, 240};
constexpr Rgb FlagRed{206, 43, 55};
constexpr Rgb Blue{1, 33, 105};
constexpr Rgb CrossRed{200, 16, 46};
constexpr Rgb White{255, 255, 255};

PictureStep fill(Rgb colour, int left, int top, int right, int bottom) {
    return {PictureStep::Kind::Fill, colour, left, top, right, bottom, 0};
}

PictureStep line(Rgb colour, int width, int x1, int y1, int x2, int y2) {
    return {PictureStep::Kind::Line, colour, x1, y1, x2, y2, width};
}

// Three upright bands of one width.
Picture italianFlag() {
    return {3, 1, {fill(Green, 0, 0, 1, 1), fill(OffWhite, 1, 0, 2, 1), fill(FlagRed, 2, 0, 3, 1)}};
}

// The British flag on a 60 x 30 grid. The red diagonals lie off the middle of the white ones,
// turning with the flag.
Picture britishFlag() {
    return {60,
            30,
            {fill(Blue, 0, 0, 60, 30), line(White, 6, 0, 0, 60, 30), line(White, 6, 60, 0, 0, 30),
             line(CrossRed, 2, -1, 1, 29, 16), line(CrossRed, 2, 31, 14, 61, 29), line(CrossRed, 2, 61, 1, 31, 16),
             line(CrossRed, 2, 29, 14, -1, 29), fill(White, 25, 0, 35, 30), fill(White, 0, 10, 60, 20),
             fill(CrossRed, 27, 0, 33, 30), fill(CrossRed, 0, 12, 60, 18)}};
}

int nearestPixel(int origin, int units, int grid, int pixels) {
    return origin + static_cast<int>(std::lround(static_cast<double>(units) * pixels / grid));
}

}  // namespace

std::string workCaption(const std::string& what, const std::string& caption) { return what + " - " + caption; }

void WindowWork::workShown() {
    if (!working_) depth_ = running_;
    working_ = true;
}

void WindowWork::beforeAsking() {
    if (working_) window_.dropHeldInput();
}

bool WindowWork::mayClose() {
    if (!sessionMayEnd()) return false;
    if (inClick()) toolkit_.endProgram();
    return true;
}

bool WindowWork::sessionMayEnd() {
    if (working_) closeAsked_ = true;
    return !working_;
}

void WindowWork::endWork() {
    if (working_) {
        window_.dropHeldInput();
        // An Escape that came after the work's last look at it stops nothing else.
        stopAsked_ = false;
        working_ = false;
        window_.showOwnCaption();
    }
    if (closeAsked_) toolkit_.endProgram();
}

const Picture& picture(std::string_view name) {
    static const Picture italian = italianFlag();
    static const Picture british = britishFlag();
    static const Picture none;
    if (name == "flag_it") return italian;
    if (name == "flag_uk") return british;
    return none;
}

std::string pictureDescription(std::string_view name) {
    if (name == "flag_it") return platform::messages::ItalianFlagDescription;
    if (name == "flag_uk") return platform::messages::BritishFlagDescription;
    return std::string(name);
}

PixelRect fillPixels(const Picture& picture, const PictureStep& fill, const PixelRect& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    return {nearestPixel(area.left, fill.x1, picture.gridWidth, width),
            nearestPixel(area.top, fill.y1, picture.gridHeight, height),
            nearestPixel(area.left, fill.x2, picture.gridWidth, width),
            nearestPixel(area.top, fill.y2, picture.gridHeight, height)};
}

}  // namespace platform
