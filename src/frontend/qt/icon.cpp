#include "frontend/qt/icon.h"

#include <QIcon>
#include <QPixmap>

namespace {

// A screen with its border, showing a Y and the cursor, in the XPM format.
// clang-format off
constexpr const char* picture[] = {
    "16 16 4 1",
    "  c None",
    "# c #7869c4",
    ". c #352879",
    "o c #ffffff",
    " ############## ",
    "################",
    "##............##",
    "##............##",
    "##.oo..oo.....##",
    "##.oo..oo.....##",
    "##.oo..oo.....##",
    "##..oooo......##",
    "##...oo..###..##",
    "##...oo..###..##",
    "##...oo..###..##",
    "##...oo..###..##",
    "##............##",
    "##............##",
    "################",
    " ############## ",
};
// clang-format on

} // namespace

QIcon icon_create() {
    const QPixmap pixels(picture);
    QIcon icon;
    for (const int scale : {1, 2, 4, 8})
        icon.addPixmap(pixels.scaled(pixels.size() * scale));
    return icon;
}
