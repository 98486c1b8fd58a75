// The part of the window that shows the emulated screen and takes the keyboard.
#pragma once

#include <QImage>
#include <QWidget>

class screen_view_t : public QWidget {
public:
    screen_view_t();

    /// The picture, which is shown in the top left corner with black beside and below it.
    QImage& picture() { return picture_; }

    /// Replaces the picture with a black one.
    void set_picture_size(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QImage picture_;
};
