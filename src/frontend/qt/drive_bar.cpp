/*
 * Keeps a copy of the drives' last reported state and paints it as a row of equally wide fields.
 * set_drives stores the state and requests a repaint. sizeHint and paintEvent share field_width,
 * so the space asked for matches what is drawn.
 */
#include "frontend/qt/drive_bar.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int least_field_width = 110;
constexpr int margin = 4;
constexpr QSize led_size(16, 12);

QColor color_of(led_t led) {
    switch (led) {
    case led_t::red: return Qt::red;
    case led_t::green: return Qt::green;
    default: return Qt::black;
    }
}

} // namespace

void drive_bar_t::set_drives(std::span<const drive_indicator_t> drives) {
    // The number of drives decides the width; a new text or LED needs a repaint alone.
    if (drives.size() != drives_.size())
        updateGeometry();
    drives_.assign(drives.begin(), drives.end());
    update();
}

QSize drive_bar_t::sizeHint() const {
    return {static_cast<int>(drives_.size()) * field_width(),
            std::max(fontMetrics().height(), led_size.height())};
}

int drive_bar_t::field_width() const {
    // A text 84 wide gives 84 + 16 + 16 = 116; one 70 wide gives 102, which is raised to 110.
    const int text_width = fontMetrics().horizontalAdvance("8: Track: 88.8");
    return std::max(least_field_width, text_width + led_size.width() + 4 * margin);
}

void drive_bar_t::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect field(0, 0, field_width(), height());
    for (const drive_indicator_t& drive : drives_) {
        const QRect inside = field.adjusted(margin, 0, -2 * margin, 0);
        painter.drawText(inside, Qt::AlignVCenter, QString::fromStdString(drive.text));

        QRect led({}, led_size);
        // This sets the height; moveRight then shifts the LED sideways. The reverse order would
        // leave it in the middle.
        led.moveCenter(inside.center());
        led.moveRight(inside.right());
        painter.fillRect(led, color_of(drive.led));

        field.translate(field.width(), 0);
    }
}
