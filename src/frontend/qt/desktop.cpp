#include "frontend/qt/desktop.h"

#include "frontend/kbd.h"
#include "frontend/qt/icon.h"
#include "frontend/qt/main_window.h"
#include "host/signals.h"
#include "host/window.h"
#include "services/run_mode.h"
#include "sound/upcalls.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

constexpr int signal_check_ms = 100;

// The toolkit keeps a reference to its arguments. It gets none of the user's, which are all ours.
struct toolkit_t {
    char name[5] = "YARL";
    int argc = 1;
    std::array<char*, 2> argv{name, nullptr};
    QApplication application{argc, argv.data()};
    QTimer signal_check;
    std::unique_ptr<main_window_t> window;
};

// These are plain pointers because no static destructor may take the toolkit down. The second is
// never read; it keeps what is left at exit from counting as a leak.
struct {
    toolkit_t* running = nullptr;
    toolkit_t* volatile abandoned = nullptr;
} state;

main_window_t* main_window() {
    return state.running ? state.running->window.get() : nullptr;
}

// Without a display the toolkit explains itself at length and aborts.
void exit_without_display(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg)
        return;
    std::fputs("Cannot open a display; use -console to run without one.\n", stderr);
    std::exit(exit_status_fatal);
}

// Once a signal has asked the program to end, the menus and dialogs are closed one by one, so that
// the frame can reach its end.
void close_topmost_if_signalled() {
    QWidget* menu = QApplication::activePopupWidget();
    QWidget* topmost = menu ? menu : QApplication::activeModalWidget();
    if (topmost && platform_pending_signal())
        topmost->close();
}

// The time that now passes is neither measured nor caught up.
void pause_emulation() {
    kbd_release_all_keys();
    vsync_suspend_speed_eval();
    vsync_sync_reset();
}

void wait_for_menus() {
    while (QApplication::activePopupWidget()) {
        pause_emulation();
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

int run_message_box(QMessageBox::Icon icon, const std::string& caption, const std::string& text,
                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preset) {
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), buttons,
                    desktop_dialog_parent());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(preset);
    return desktop_run_dialog(box);
}

// A window manager draws the title in a font of its own, often a larger and bold one, beside an
// icon and three buttons that are each about as wide as the bar is high. A dialog only as wide as
// its controls need may have too little room for its title, which is then cut short.
void make_room_for_title(QWidget& window) {
    constexpr int title_bar_squares = 6;
    constexpr int larger_title_percent = 125;
    QFont bold = window.font();
    bold.setBold(true);
    const QFontMetrics font(bold);
    const int width = font.horizontalAdvance(window.windowTitle()) * larger_title_percent / 100 +
                      title_bar_squares * font.height();
    window.setMinimumWidth(std::max(window.minimumWidth(), width));
}

void print_message(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s %s\n", caption.c_str(), text.c_str());
}

} // namespace

bool desktop_is_running() {
    return state.running != nullptr;
}

void desktop_return_keyboard() {
    if (main_window_t* window = main_window())
        window->return_keyboard();
}

QWidget* desktop_dialog_parent() {
    QWidget* dialog = QApplication::activeModalWidget();
    return dialog ? dialog : main_window();
}

int desktop_run_dialog(QDialog& dialog) {
    make_room_for_title(dialog);
    pause_emulation();
    const int result = dialog.exec();
    desktop_return_keyboard();
    return result;
}

QString from_file_name(const std::string& name) {
    return QFile::decodeName(name.c_str());
}

std::string to_file_name(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

void window_system_start() {
    const QtMessageHandler previous = qInstallMessageHandler(exit_without_display);
    state.running = std::make_unique<toolkit_t>().release();
    qInstallMessageHandler(previous);

    // The toolkit has just adopted the user's locale, in which track 18.5 may be printed as 18,5.
    std::setlocale(LC_ALL, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(icon_create());
    QObject::connect(&state.running->signal_check, &QTimer::timeout, close_topmost_if_signalled);
    state.running->signal_check.start(signal_check_ms);
}

void window_system_stop() {
    const std::unique_ptr<toolkit_t> toolkit(std::exchange(state.running, nullptr));
}

void window_system_abandon() {
    state.abandoned = std::exchange(state.running, nullptr);
}

bool window_open(const std::string& title, int width, int height) {
    if (!state.running || main_window())
        return false;
    auto window = std::make_unique<main_window_t>();
    window->setWindowTitle(QString::fromStdString(title));
    window->fit_around_picture({width, height});
    window->show();
    if (!window->internalWinId() || window->view().picture().isNull())
        return false;
    state.running->window = std::move(window);
    return true;
}

void window_resize(int width, int height) {
    if (main_window_t* window = main_window())
        window->fit_around_picture({width, height});
}

window_surface_t window_surface() {
    if (!main_window())
        return {};
    QImage& picture = main_window()->view().picture();
    const std::span pixels(reinterpret_cast<uint32_t*>(picture.bits()),
                           picture.sizeInBytes() / sizeof(uint32_t));
    return {pixels, picture.width(), picture.height()};
}

void window_invalidate(const rect_t& area) {
    if (main_window_t* window = main_window())
        window->view().update(area.x, area.y, area.width, area.height);
}

void window_set_title(const std::string& title) {
    if (main_window_t* window = main_window())
        window->setWindowTitle(QString::fromStdString(title));
}

void window_show_drives(std::span<const drive_indicator_t> drives) {
    if (main_window_t* window = main_window())
        window->drive_bar().set_drives(drives);
}

void window_dispatch_events() {
    main_window_t* window = main_window();
    if (!window)
        return;
    QApplication::processEvents();
    wait_for_menus();
    // Outside an event loop of its own the toolkit never frees what it has put aside for later.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->report_size();
}

void window_show_message(message_kind_t kind, const std::string& caption, const std::string& text) {
    if (!state.running)
        return print_message(caption, text);
    const auto icon =
        kind == message_kind_t::error ? QMessageBox::Critical : QMessageBox::Information;
    run_message_box(icon, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

answer_t window_ask(const std::string& caption, const std::string& text, answer_t preset) {
    if (!state.running) {
        print_message(caption, text + " No.");
        return answer_t::no;
    }
    const int button =
        run_message_box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                        preset == answer_t::yes ? QMessageBox::Yes : QMessageBox::No);
    return button == QMessageBox::Yes ? answer_t::yes : answer_t::no;
}
