/*
 * Plays the user through a queue of expected dialogs. start boots the machine and then makes the
 * fixture an event filter for the whole application. When a dialog is shown, eventFilter has serve
 * called from the event loop; serve answers message boxes itself and hands another dialog to the
 * first queued action, whose title must match. The lookups of buttons and menu items throw when
 * they find nothing, and serve turns that into a test failure when it happens in an action.
 */
#include "frontend/qt/user.h"

#include "host/window.h"
#include "support/scratch.h"
#include "support/test_machine.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>

namespace {

// Strips the mnemonic mark and the shortcut after a tab: "&Open", a tab and "Alt+O" give "Open".
QString plain(QString text) {
    return text.remove('&').section('\t', 0, 0);
}

// Widgets on a tab page that is not in front count as hidden, so the lists cover the current page.
template <typename Widget>
QList<Widget*> visible(QWidget& parent) {
    QList<Widget*> widgets = parent.findChildren<Widget*>();
    widgets.removeIf([](Widget* widget) { return !widget->isVisible(); });
    return widgets;
}

std::string button_texts(QWidget& parent, bool (*wanted)(const QAbstractButton&)) {
    QStringList texts;
    for (const QAbstractButton* each : visible<QAbstractButton>(parent)) {
        if (wanted(*each) && !each->text().isEmpty())
            texts << plain(each->text());
    }
    return texts.join('|').toStdString();
}

// Opens each menu on the way, as the check marks are only set then.
QAction& menu_action(const QString& path) {
    QList<QAction*> actions = main_window().menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& name : path.split('>')) {
        const auto place = std::find_if(actions.begin(), actions.end(),
                                        [&](QAction* each) { return plain(each->text()) == name; });
        if (place == actions.end())
            throw std::runtime_error("No menu item " + path.toStdString());
        found = *place;
        if (QMenu* menu = found->menu()) {
            menu->popup({});
            menu->close();
            actions = menu->actions();
        }
    }
    return *found;
}

// A window manager's title bar holds the title, often in a bold font, beside an icon and buttons.
void expect_room_for_title(const QDialog& dialog) {
    QFont bold = dialog.font();
    bold.setBold(true);
    const QFontMetrics font(bold);
    // A title 200 pixels wide in a font 15 pixels high needs a dialog of at least 200 + 4 * 15 =
    // 260 pixels.
    EXPECT_GE(dialog.width(), font.horizontalAdvance(dialog.windowTitle()) + 4 * font.height())
        << dialog.windowTitle().toStdString();
}

} // namespace

void User::start(const std::vector<std::string>& options) {
    // Qt reads the platform when the application object is made, so this must precede the boot;
    // qApp can take the filter only after it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", scratch_dir().c_str());
    qputenv("XDG_RUNTIME_DIR", scratch_dir().c_str());
    QDir::setCurrent(scratch_dir().c_str());
    test_machine_boot(options);
    qApp->installEventFilter(this);
}

void User::TearDown() {
    EXPECT_TRUE(expected_.empty()) << expected_.front().first.toStdString() << " never opened";
    EXPECT_THAT(take_messages(), testing::IsEmpty());
    window_system_stop();
}

void User::in_dialog(const char* title, action_t action) {
    expected_.emplace_back(title, std::move(action));
}

void User::pick_file(const char* title, const std::string& path) {
    // Copies the path, as the caller's string may be gone when the dialog opens. The name field is
    // that of Qt's own file dialog.
    in_dialog(title, [path](QDialog& dialog) {
        QLineEdit* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        name->setText(path.c_str());
        QTest::keyClick(name, Qt::Key_Return);
    });
}

void User::choose(const QString& path) {
    menu_action(path).trigger();
    test_machine_run_frames(1);
}

bool User::is_checked(const QString& path) {
    return menu_action(path).isChecked();
}

bool User::is_choice_of_one(const QString& path) {
    const QActionGroup* group = menu_action(path).actionGroup();
    return group && group->isExclusive();
}

void User::shortcut(char key, Qt::KeyboardModifiers more) {
    // Qt's codes for letters equal the ASCII capitals, so pass 'J', not 'j'.
    QTest::keyClick(main_window().centralWidget(), Qt::Key(key), Qt::AltModifier | more);
    test_machine_run_frames(1);
}

std::vector<std::string> User::take_messages() {
    std::vector<std::string> texts;
    for (const test_box_t& box : std::exchange(boxes, {}))
        texts.push_back(box.text);
    return texts;
}

bool User::eventFilter(QObject* object, QEvent* event) {
    auto* dialog = qobject_cast<QDialog*>(object);
    // The event arrives while the dialog is still being shown, so the work waits for the event
    // loop. With the dialog as context, the timer is dropped if the dialog is destroyed first.
    if (dialog && event->type() == QEvent::Show)
        QTimer::singleShot(0, dialog, [this, dialog] { serve(*dialog); });
    return false;
}

void User::serve(QDialog& dialog) {
    expect_room_for_title(dialog);
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        boxes.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
        const bool is_question = box->icon() == QMessageBox::Question;
        return click(*box, !is_question ? "OK" : answer_yes ? "Yes" : "No");
    }
    try {
        // On a mismatch the entry stays queued, and TearDown reports it too.
        if (expected_.empty() || expected_.front().first != dialog.windowTitle())
            throw std::runtime_error("It was not expected");
        // Leaves the queue before it runs, so that a dialog opened by the action finds its own
        // entry in front.
        const action_t action = std::move(expected_.front().second);
        expected_.pop_front();
        action(dialog);
        if (dialog.isVisible())
            throw std::runtime_error("It is still open");
    } catch (const std::runtime_error& error) {
        // Exceptions must not pass through Qt's event loop. Rejecting closes the dialog, so that
        // the code waiting for it goes on.
        ADD_FAILURE() << dialog.windowTitle().toStdString() << ": " << error.what();
        dialog.reject();
    }
}

QMainWindow& main_window() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<QMainWindow*>(widget))
            return *window;
    }
    throw std::runtime_error("There is no window");
}

QAbstractButton& button(QWidget& parent, const QString& text, int nth) {
    for (QAbstractButton* each : visible<QAbstractButton>(parent)) {
        // nth falls only on a matching text: with 1, the first match compares 1 and the second 0.
        if (plain(each->text()) == text && nth-- == 0)
            return *each;
    }
    throw std::runtime_error("No button " + text.toStdString());
}

void click(QWidget& parent, const QString& text, int nth) {
    QAbstractButton& target = button(parent, text, nth);
    // Near the left edge, as check boxes and radio buttons ignore clicks beside their mark and
    // text, where the middle of a wide one may lie.
    QTest::mouseClick(&target, Qt::LeftButton, {}, {8, target.height() / 2});
}

std::string checked_buttons(QWidget& parent) {
    return button_texts(parent, [](const QAbstractButton& each) { return each.isChecked(); });
}

std::string disabled_buttons(QWidget& parent) {
    return button_texts(parent, [](const QAbstractButton& each) { return !each.isEnabled(); });
}

QList<QComboBox*> combo_boxes(QWidget& parent) {
    return visible<QComboBox>(parent);
}

std::string combo_texts(QWidget& parent) {
    QStringList texts;
    for (const QComboBox* box : combo_boxes(parent))
        texts << box->currentText();
    return texts.join('|').toStdString();
}

void turn_to_page(QDialog& dialog, int index) {
    dialog.findChild<QTabWidget*>()->setCurrentIndex(index);
    // Lets pending layout work finish, so that clicks hit the new page's widgets.
    QApplication::processEvents();
}

void send_key(QWidget& widget, QEvent::Type type, int kernel_code, Qt::KeyboardModifiers modifiers,
              bool auto_repeat) {
    // Desktop scan codes are the kernel's plus 8: KEY_A, 30, is sent as 38. The Qt key is unknown,
    // so the receiver has to go by the scan code.
    QKeyEvent event(type, Qt::Key_unknown, modifiers, kernel_code + 8, 0, 0, {}, auto_repeat);
    QApplication::sendEvent(&widget, &event);
}
