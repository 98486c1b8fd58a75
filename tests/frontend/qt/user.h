// A user at the real widgets, on a machine that runs in the test's process without a display.
#pragma once

#include "support/test_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QTest>

#include <gmock/gmock.h>

#include <deque>
#include <functional>

class User : public testing::Test, public QObject {
protected:
    using action_t = std::function<void(QDialog&)>;

    /// Boots the machine in its window.
    void start(const std::vector<std::string>& options = {});
    void TearDown() override;

    /// Says what to do in the next dialog that is no message box. A dialog opened by that action
    /// takes the one after it.
    void in_dialog(const char* title, action_t action);

    /// Has the next dialog, a file dialog, answered with this file.
    void pick_file(const char* title, const std::string& path);

    /// Chooses a menu item, named without '&' and shortcut: "File>Reset>Hard". Then it runs a
    /// frame, so that a trap of the command is served.
    static void choose(const QString& path);
    static bool is_checked(const QString& path);
    /// Tells whether the item is drawn as one choice of an exclusive group.
    static bool is_choice_of_one(const QString& path);

    /// Presses a key with Alt, and runs a frame.
    static void shortcut(char key, Qt::KeyboardModifiers more = {});

    /// Returns the texts of the message boxes since the last call.
    std::vector<std::string> take_messages();

    /// Every message box so far, and how questions are answered.
    std::vector<test_box_t> boxes;
    bool answer_yes = false;

private:
    bool eventFilter(QObject* object, QEvent* event) override;
    void serve(QDialog& dialog);

    std::deque<std::pair<QString, action_t>> expected_;
};

QMainWindow& main_window();

/// Returns the nth of the visible buttons with that text, '&' aside; throws if there is none.
QAbstractButton& button(QWidget& parent, const QString& text, int nth = 0);
void click(QWidget& parent, const QString& text, int nth = 0);

/// Return the texts of the visible buttons that are checked, or disabled, joined by '|'.
std::string checked_buttons(QWidget& parent);
std::string disabled_buttons(QWidget& parent);

/// Returns the visible combo boxes, or their texts joined by '|'.
QList<QComboBox*> combo_boxes(QWidget& parent);
std::string combo_texts(QWidget& parent);

void turn_to_page(QDialog& dialog, int index);

/// Sends a key event with the kernel's number for the key, as the desktop would.
void send_key(QWidget& widget, QEvent::Type type, int kernel_code,
              Qt::KeyboardModifiers modifiers = {}, bool auto_repeat = false);
