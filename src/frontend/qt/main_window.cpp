#include "frontend/qt/main_window.h"

#include "frontend/canvas.h"
#include "frontend/qt/menu_bar.h"
#include "frontend/ui.h"
#include "sound/upcalls.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>

main_window_t::main_window_t() {
    menuBar()->setNativeMenuBar(false);
    menu_bar_fill(*menuBar());
    setContextMenuPolicy(Qt::NoContextMenu);
    setCentralWidget(&view_);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addPermanentWidget(&drive_bar_);
    view_.setFocus();
}

void main_window_t::fit_around_picture(QSize size) {
    view_.set_picture_size(size);
    const bool fits = isVisible() && view_.size() == size;
    if (fits || isMaximized() || isFullScreen())
        return;
    const int bars = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    resize(size.width(), size.height() + bars);
}

void main_window_t::report_size() {
    if (!isMinimized() && view_.size() != view_.picture().size())
        canvas_window_resized(view_.width(), view_.height());
}

// The window stays until the program ends, which it does between two frames.
void main_window_t::closeEvent(QCloseEvent* event) {
    event->ignore();
    ui_request_exit();
}

void main_window_t::moveEvent(QMoveEvent*) {
    vsync_suspend_speed_eval();
}
