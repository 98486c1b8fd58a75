/*
 * Works the monitor's console window as a user would and checks what its read and write calls
 * return and show. Reading a line blocks in an event loop, so the user's actions are queued
 * beforehand and run while the call waits. The helpers look the window up by its title each time,
 * so it has to be open when they run.
 */
#include "frontend/qt/user.h"
#include "host/console_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <atomic>
#include <csignal>

namespace {

using ConsoleWindow = User;

// Changed in a signal handler, hence atomic.
std::atomic<int> interrupts = 0;

void count_interrupt(int /*number*/) {
    ++interrupts;
}

// Throws when no such window is visible, which also serves to check that it was closed.
QWidget& console_window() {
    for (QWidget* each : QApplication::topLevelWidgets()) {
        if (each->isVisible() && each->windowTitle() == "YARL Monitor")
            return *each;
    }
    throw std::runtime_error("No console window");
}

QLineEdit& input_line() {
    return *console_window().findChild<QLineEdit*>();
}

std::string shown() {
    return console_window().findChild<QPlainTextEdit*>()->toPlainText().toStdString();
}

/// Has the user do something once the window waits for a line.
void meanwhile(const std::function<void()>& action) {
    // A timer of zero fires once events are processed, so this has to be called before the
    // blocking read.
    QTimer::singleShot(0, action);
}

void type(const QString& text) {
    meanwhile([text] {
        QTest::keyClicks(&input_line(), text);
        QTest::keyClick(&input_line(), Qt::Key_Return);
    });
}

void press_ctrl_c() {
    QTest::keyClick(&input_line(), Qt::Key_C, Qt::ControlModifier);
}

TEST_F(ConsoleWindow, ShowsWhatIsWrittenAndEchoesTheLinesTyped) {
    start();
    ASSERT_TRUE(console_window_open());
    console_window_write("(C:$e000) ");
    // The old content shows that a read replaces the string; the empty line further on has to
    // clear it too.
    std::string line = "old";
    type("m 0 0");
    EXPECT_EQ(console_window_read_line(line), console_read_t::line);
    EXPECT_EQ(line, "m 0 0");

    // While it waits, the machine's window takes no input.
    meanwhile([] {
        EXPECT_EQ(QApplication::activeModalWidget(), &console_window());
        const QFontMetrics font(console_window().findChild<QPlainTextEdit*>()->font());
        // A narrow and a wide letter of equal width mean a fixed-pitch font.
        EXPECT_EQ(font.horizontalAdvance('i'), font.horizontalAdvance('W'));
        QTest::keyClick(&input_line(), Qt::Key_Return);
    });
    EXPECT_EQ(console_window_read_line(line), console_read_t::line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(shown(), "(C:$e000) m 0 0\n\n");

    console_window_close();
    EXPECT_THROW(console_window(), std::runtime_error);
    EXPECT_EQ(main_window().focusWidget(), main_window().centralWidget());
}

TEST_F(ConsoleWindow, CtrlCRaisesSigintAndClosingEndsTheInput) {
    start();
    // Without a handler, SIGINT would end the test process.
    std::signal(SIGINT, count_interrupt);
    ASSERT_TRUE(console_window_open());
    std::string line;
    meanwhile([] {
        QTest::keyClicks(&input_line(), "half a line");
        press_ctrl_c();
    });
    EXPECT_EQ(console_window_read_line(line), console_read_t::interrupted);
    EXPECT_EQ(interrupts, 1);
    // The half-typed line is dropped and does not become the start of the next one.
    EXPECT_EQ(input_line().text(), "");

    // A long listing is cut short by a Ctrl+C typed while it is written.
    meanwhile(press_ctrl_c);
    // Writing has to process events now and then, or the queued Ctrl+C would never run. The limit
    // ends the loop if it does not.
    for (int lines = 0; interrupts == 1 && lines < 1'000'000; ++lines)
        console_window_write(">C:0000  00\n");
    EXPECT_EQ(interrupts, 2);

    meanwhile([] { console_window().close(); });
    EXPECT_EQ(console_window_read_line(line), console_read_t::closed);
    // Once closed, a read returns at once; no action is queued here that could end a wait.
    EXPECT_EQ(console_window_read_line(line), console_read_t::closed);
    console_window_close();
}

} // namespace
