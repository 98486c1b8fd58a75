// The emulator's window: the menu bar, the screen below it and the status bar at the bottom.
#pragma once

#include "frontend/qt/drive_bar.h"
#include "frontend/qt/screen_view.h"

#include <QMainWindow>

class main_window_t : public QMainWindow {
public:
    main_window_t();

    screen_view_t& view() { return view_; }
    drive_bar_t& drive_bar() { return drive_bar_; }

    /// Gives the picture a new size and, unless the window fills the desktop, the window with it.
    void fit_around_picture(QSize size);

    /// Tells the canvas if the room for the picture is no longer the picture's size.
    void report_size();

    /// Gives the keyboard back to the machine, unless a menu or dialog is still open.
    void return_keyboard();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    screen_view_t view_;
    drive_bar_t drive_bar_;
};
