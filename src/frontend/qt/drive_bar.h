// The drives' fields at the right end of the status bar: unit, track and LED.
#pragma once

#include "host/window.h"

#include <QWidget>

#include <vector>

class drive_bar_t : public QWidget {
public:
    void set_drives(std::span<const drive_indicator_t> drives);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int field_width() const;

    std::vector<drive_indicator_t> drives_;
};
