#include "frontend/qt/screen_view.h"

#include "frontend/kbd.h"
#include "frontend/menu.h"
#include "frontend/qt/scan_codes.h"
#include "host/window.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

const menu_item_t* shortcut_of(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held = event.modifiers();
    if (!held.testFlag(Qt::AltModifier) || held.testFlag(Qt::KeypadModifier))
        return nullptr;
    return menu_find_shortcut(event.key(), held.testFlag(Qt::ControlModifier));
}

// Everything without Alt is the C64's. With Alt the menu bar gets only what is no shortcut: Alt+F
// is the freeze button, not the File menu.
bool is_ours(const QKeyEvent& event) {
    return !event.modifiers().testFlag(Qt::AltModifier) || shortcut_of(event);
}

void handle_press(const QKeyEvent& event) {
    if (event.isAutoRepeat() || !is_ours(event))
        return;
    if (const menu_item_t* item = shortcut_of(event))
        item->command();
    else
        kbd_handle_keydown(key_code_of(event));
}

void handle_release(const QKeyEvent& event) {
    if (!event.isAutoRepeat())
        kbd_handle_keyup(key_code_of(event));
}

} // namespace

screen_view_t::screen_view_t() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void screen_view_t::set_picture_size(QSize size) {
    picture_ = QImage(size, QImage::Format_RGB32);
    picture_.fill(window_black);
    update();
}

void screen_view_t::paintEvent(QPaintEvent* event) {
    // Drawing the whole picture through the painter's clip leaves no seams on a display that is
    // scaled by a fraction, and without a smoothing hint its pixels stay square blocks.
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    painter.drawImage(0, 0, picture_);
}

// The keys are taken here, before the widget would use Tab to move the focus.
bool screen_view_t::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        event->setAccepted(is_ours(*static_cast<QKeyEvent*>(event)));
        return true;
    case QEvent::KeyPress: handle_press(*static_cast<QKeyEvent*>(event)); return true;
    case QEvent::KeyRelease: handle_release(*static_cast<QKeyEvent*>(event)); return true;
    case QEvent::FocusOut: kbd_release_all_keys(); return true;
    default: return QWidget::event(event);
    }
}
