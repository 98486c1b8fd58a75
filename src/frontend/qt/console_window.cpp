// The monitor's console as a window: the output scrolls by above a line for input. It is modal, so
// while it waits for a line the machine's window takes no input, and the machine stands still.

#include "host/console_window.h"

#include "frontend/qt/desktop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <csignal>
#include <optional>

namespace {

constexpr int columns = 80;
constexpr int rows = 25;

/// While a command writes, its output is shown, and Ctrl+C looked for, this often, or after this
/// much output, whichever comes first.
constexpr int output_interval_ms = 50;
constexpr qsizetype output_batch_size = 0x4000;

bool is_ctrl_c(const QKeyEvent& key) {
    return key.key() == Qt::Key_C && key.modifiers() == Qt::ControlModifier;
}

class console_window_t : public QWidget {
public:
    console_window_t() {
        setWindowTitle("YARL Monitor");
        setWindowModality(Qt::ApplicationModal);
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        output_.setFont(fixed);
        output_.setReadOnly(true);
        output_.setLineWrapMode(QPlainTextEdit::NoWrap);
        output_.setFocusPolicy(Qt::NoFocus);
        input_.setFont(fixed);
        column_.addWidget(&output_);
        column_.addWidget(&input_);
        connect(&input_, &QLineEdit::returnPressed, this, &console_window_t::take_line);
        input_.installEventFilter(this);
        output_.installEventFilter(this);

        const QFontMetrics font(fixed);
        const int frame =
            2 * output_.frameWidth() + 2 * static_cast<int>(output_.document()->documentMargin());
        output_.setMinimumSize(font.horizontalAdvance(QString(columns, '0')) + frame +
                                   output_.verticalScrollBar()->sizeHint().width(),
                               font.lineSpacing() * rows + frame);
        since_shown_.start();
    }

    void write(std::string_view text) {
        pending_ += QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        if (since_shown_.elapsed() >= output_interval_ms || pending_.size() >= output_batch_size) {
            show_pending();
            QApplication::processEvents();
        }
    }

    console_read_t read_line(std::string& line) {
        show_pending();
        if (!isVisible()) {
            show();
            activateWindow();
        }
        input_.setFocus();
        if (!closed_) {
            waiting_ = true;
            wait_.exec();
            waiting_ = false;
        }
        if (closed_)
            return console_read_t::closed;
        if (!line_)
            return console_read_t::interrupted;
        line = std::exchange(line_, std::nullopt)->toStdString();
        return console_read_t::line;
    }

protected:
    // The window ends the session. It stays until the console is closed.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        closed_ = true;
        wait_.quit();
    }

    // Ctrl+C stops a long listing, or drops the line being typed, as in a terminal. It is taken
    // before either widget would copy with it.
    bool eventFilter(QObject* object, QEvent* event) override {
        const bool is_key =
            event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
        if (!is_key || !is_ctrl_c(*static_cast<QKeyEvent*>(event)))
            return QWidget::eventFilter(object, event);
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            std::raise(SIGINT);
            input_.clear();
            wait_.quit();
        }
        return true;
    }

private:
    void show_pending() {
        if (!pending_.isEmpty()) {
            output_.moveCursor(QTextCursor::End);
            output_.insertPlainText(std::exchange(pending_, {}));
            output_.verticalScrollBar()->setValue(output_.verticalScrollBar()->maximum());
        }
        since_shown_.restart();
    }

    // The line is shown behind its prompt, as a terminal echoes it.
    void take_line() {
        if (!waiting_)
            return;
        line_ = input_.text();
        input_.clear();
        pending_ += *line_ + '\n';
        show_pending();
        wait_.quit();
    }

    QVBoxLayout column_{this};
    QPlainTextEdit output_;
    QLineEdit input_;
    QString pending_;
    QElapsedTimer since_shown_;
    QEventLoop wait_;
    bool waiting_ = false;
    bool closed_ = false;
    std::optional<QString> line_;
};

// A plain pointer, as no static destructor may run after the toolkit has gone.
console_window_t* window = nullptr;

} // namespace

bool console_window_open() {
    if (!desktop_is_running())
        return false;
    delete window;
    window = new console_window_t;
    return true;
}

void console_window_close() {
    delete std::exchange(window, nullptr);
    desktop_return_keyboard();
}

void console_window_write(std::string_view text) {
    if (window)
        window->write(text);
}

console_read_t console_window_read_line(std::string& line) {
    return window ? window->read_line(line) : console_read_t::closed;
}
