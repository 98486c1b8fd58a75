/*
 * Tests the main window from both sides: keys go in as events with scan codes, and the keyboard
 * matrix, grabbed pixels and the window title are read back. Frames have to run before the machine
 * or the picture follows an input. The console test boots without the fixture's start, as no Qt
 * application exists there to take an event filter.
 */
#include "drive/upcalls.h"
#include "frontend/qt/scan_codes.h"
#include "frontend/qt/user.h"
#include "machine/keyboard.h"
#include "services/upcalls.h"
#include "support/test_machine.h"
#include "support/test_timer.h"

#include <QApplication>
#include <QStatusBar>

#include <linux/input-event-codes.h>

namespace {

using QtWindow = User;

QWidget& view() {
    return *main_window().centralWidget();
}

// Tells whether the C64 sees its A key down a little later.
bool a_is_down() {
    // Compares the whole row, so another key held in row 1 also gives false.
    test_machine_run_frames(2);
    return keyboard_matrix.rows[1] == 1 << 2;
}

TEST_F(QtWindow, ScanCodesNameTheKeyAtThatPosition) {
    start();
    const std::pair<int, std::string> cases[] = {
        {KEY_ESC, "Esc"},
        {KEY_F10, "F10"},
        {KEY_KP8, "Numpad 8"},
        {KEY_F12, "F12"},
        {KEY_UP, "Up"},
        {KEY_DOWN, "Down"},
        {KEY_LEFT, "Left"},
        {KEY_RIGHT, "Right"},
        {KEY_HOME, "Home"},
        {KEY_PAGEUP, "PgUp"},
        {KEY_INSERT, "Ins"},
        {KEY_DELETE, "Del"},
        {KEY_KPSLASH, "Numpad /"},
        {KEY_RIGHTCTRL, "Right Ctrl"},
        {KEY_RIGHTALT, "None"},
        {KEY_VOLUMEUP, "None"},
        {KEY_RO, "None"},
        {-8, "None"},
    };
    for (const auto& [kernel_code, name] : cases) {
        // The Qt key is 0, so only the scan code can name the key. The entry -8 gives scan code 0.
        const QKeyEvent event(QEvent::KeyPress, 0, {}, kernel_code + 8, 0, 0);
        EXPECT_EQ(kbd_code_to_string(key_code_of(event)), name);
    }
}

TEST_F(QtWindow, AKeyIsDownFromItsPressUntilItsReleaseOrTheLossOfTheKeyboard) {
    start();
    // A key pressed with Alt must not reach the C64.
    send_key(view(), QEvent::KeyPress, KEY_A, Qt::AltModifier);
    EXPECT_FALSE(a_is_down());

    // Three ways to end a press: a release, even with Alt held by then, the loss of the focus, and
    // a dialog that opens.
    const std::function<void()> endings[] = {
        [] { send_key(view(), QEvent::KeyRelease, KEY_A, Qt::AltModifier); },
        [] {
            QFocusEvent event(QEvent::FocusOut);
            QApplication::sendEvent(&view(), &event);
        },
        [this] {
            in_dialog("About YARL", [](QDialog& dialog) { click(dialog, "OK"); });
            choose("Help>About...");
        },
    };
    for (const auto& ending : endings) {
        send_key(view(), QEvent::KeyPress, KEY_A);
        // A release marked as a repeat comes from a key still held, and must not lift it.
        send_key(view(), QEvent::KeyRelease, KEY_A, {}, true);
        EXPECT_TRUE(a_is_down());
        ending();
        // Nor may a repeat press the key again after the ending.
        send_key(view(), QEvent::KeyPress, KEY_A, {}, true);
        EXPECT_FALSE(a_is_down());
    }
}

TEST_F(QtWindow, ThePictureFollowsTheSizeOfTheWindow) {
    start();
    test_machine_run_frames(2);
    EXPECT_EQ(view().size(), QSize(384, 271));
    const QRgb border = view().grab().toImage().pixel(0, 0);
    // If the border were black, the edge checks below would prove nothing.
    EXPECT_NE(border, window_black);

    // The whole screen of 384 by 312 now fits, and lies in the middle.
    main_window().resize(main_window().size() + QSize(200, 141));
    test_machine_run_frames(3);
    const QImage picture = view().grab().toImage();
    EXPECT_EQ(picture.size(), QSize(584, 412));
    // The 200 added columns split into 100 on each side, so the picture covers columns 100 to 483.
    // Row 200 lies within its 312 lines, which start at (412 - 312) / 2 = 50.
    EXPECT_EQ(picture.pixel(99, 200), window_black);
    EXPECT_EQ(picture.pixel(100, 200), border);
    EXPECT_EQ(picture.pixel(483, 200), border);
    EXPECT_EQ(picture.pixel(484, 200), window_black);
}

TEST_F(QtWindow, TheStatusBarLightsADrivesLedWithoutShrinkingThePicture) {
    start();
    ui_enable_drive_status(0b11, {drive_led_color_t::red, drive_led_color_t::green});
    ui_display_drive_led(1, 1);
    window_dispatch_events();
    const QImage bar = main_window().statusBar()->grab().toImage();
    int green_pixels = 0;
    // The remainder is the column, the quotient the row. Just the exact opaque green counts, so
    // the total is the lit area, 16 by 12.
    for (int pixel = 0; pixel < bar.width() * bar.height(); ++pixel)
        green_pixels += bar.pixel(pixel % bar.width(), pixel / bar.width()) == 0xff00ff00;
    EXPECT_EQ(green_pixels, 16 * 12);
    EXPECT_EQ(view().size(), QSize(384, 271));
}

TEST_F(QtWindow, ClosingAsksAndNoKeepsItOpen) {
    start();
    main_window().close();
    choose("File>Exit");
    const test_box_t question{"YARL", "Do you really want to exit?\n\nAll the data present in the "
                                      "emulated RAM will be lost."};
    // Reads boxes directly, as take_messages drops the titles. answer_yes is false, so both
    // questions got No.
    EXPECT_THAT(std::exchange(boxes, {}), testing::ElementsAre(question, question));
    EXPECT_TRUE(main_window().isVisible());
}

TEST(QtConsoleMode, MessagesGoToTheErrorStreamAndQuestionsAreAnsweredNo) {
    test_machine_boot({"-console"});
    testing::internal::CaptureStderr();
    ui_error("No sound");
    EXPECT_FALSE(ui_extend_image_dialog());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "YARL Error! No sound\nYARL question Extend image to 40-track format? No.\n");
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST_F(QtWindow, TimeInADialogStaysOutOfTheSpeedFigure) {
    start({"+sound"});
    test_machine_run_frames(50);
    in_dialog("Save snapshot", [](QDialog& dialog) {
        // The clock leaps while the dialog is open. Were that counted, the speed shown would fall
        // below 100%.
        test_timer.now += 5000;
        click(dialog, "Cancel");
    });
    shortcut('S');
    test_machine_run_frames(110);
    EXPECT_THAT(main_window().windowTitle().toStdString(),
                testing::EndsWith(" at 100% speed, 50 fps"));
}

} // namespace
