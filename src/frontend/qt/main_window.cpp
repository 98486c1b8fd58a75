#include "frontend/qt/main_window.h"

#include "frontend/canvas.h"
#include "frontend/qt/menu_bar.h"
#include "frontend/ui.h"
#include "sound/upcalls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStatusBar>

namespace {

// Where Alt navigates the menu bar, a menu closed with Esc, or a lone tap of Alt, leaves the bar
// holding the keyboard with nothing on screen to show it: the keys typed next would be lost to
// the machine, or open menus by their letters. Without that navigation Esc closes the menu and
// nothing else, and Alt with a letter still opens one.
class menu_bar_style_t : public QProxyStyle {
public:
    explicit menu_bar_style_t(QObject* owner) { setParent(owner); }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

main_window_t::main_window_t() {
    menuBar()->setNativeMenuBar(false);
    menu_bar_fill(*menuBar());
    setContextMenuPolicy(Qt::NoContextMenu);
    setCentralWidget(&view_);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addPermanentWidget(&drive_bar_);
    view_.setFocus();

    menuBar()->setStyle(new menu_bar_style_t(menuBar()));
    QApplication::instance()->installEventFilter(this);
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

// Keys reach the machine only through the picture.
void main_window_t::return_keyboard() {
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return;
    if (!isActiveWindow())
        activateWindow();
    view_.setFocus(Qt::OtherFocusReason);
}

// The desktop sends keys to the window that has the keyboard when they are typed. Those typed
// straight after the Esc that closes a dialog may reach it only once it has gone.
bool main_window_t::eventFilter(QObject* object, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->window()->isVisible() || QApplication::activePopupWidget() ||
        QApplication::activeModalWidget())
        return false;
    return QApplication::sendEvent(&view_, event);
}

// The window stays until the program ends, which it does between two frames.
void main_window_t::closeEvent(QCloseEvent* event) {
    event->ignore();
    ui_request_exit();
}

void main_window_t::moveEvent(QMoveEvent*) {
    vsync_suspend_speed_eval();
}
