/*
 * Starts the real program and its helpers as child processes and reads what they show on a virtual
 * X display. `child_t` runs one command in the scratch directory with its output in files, and
 * ends it when destroyed. `desktop_t` owns an Xvfb server and hands its display to the clients
 * that it starts. xdotool finds windows and presses keys, while the picture comes from the
 * server's screen file and is turned back into text by comparing glyphs. Nothing here is notified
 * of a change, so waiting means polling with `eventually`.
 */
#include "system/desktop.h"

#include "host/platform.h"
#include "services/util.h"
#include "support/build_paths.h"
#include "support/scratch.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The server is started with this size and `screenshot_t` computes its offsets from it, so the two
// must agree.
constexpr int desktop_width = 1024;
constexpr int desktop_height = 768;
// xdotool takes a title as a regular expression; the caret rules out windows that merely contain
// the words.
constexpr const char* main_window_title = "^YARL: ";

void redirect(int stream, const std::string& path, int flags) {
    const int file = open(path.c_str(), flags, 0600);
    dup2(file, stream);
    close(file);
}

// The server keeps its screen in a file: a header, then four bytes for each pixel.
class screenshot_t {
public:
    uint32_t at(int x, int y) const {
        // The bytes are blue, green, red and one unused: 30 20 10 00 gives 0x102030.
        const uint8_t* pixel = &file_.at(start_ + 4 * (y * desktop_width + x));
        return pixel[2] << 16 | pixel[1] << 8 | pixel[0];
    }

private:
    bytes_t file_ = read_file("Xvfb_screen0");
    // The pixels are found from the end of the file, its last 3,145,728 bytes, so the header may
    // have any length. `file_` must be declared first, since this needs its size.
    size_t start_ = file_.size() - 4 * desktop_width * desktop_height;
};

// The picture is framed by the border, whose colour is found halfway down the window's left edge.
rect_t find_picture(const screenshot_t& shot, const rect_t& window) {
    const int middle = window.y + window.height / 2;
    const uint32_t border = shot.at(window.x, middle);
    int top = middle;
    int bottom = middle;
    int right = window.x;
    while (top > 0 && shot.at(window.x, top - 1) == border)
        --top;
    while (bottom < desktop_height && shot.at(window.x, bottom) == border)
        ++bottom;
    // The width is measured along the top row, where the border is unbroken; halfway down, the
    // scan would stop at the picture's inner area. So `top` has to be known by now.
    while (right < desktop_width && shot.at(right, top) == border)
        ++right;
    return {window.x, top, right - window.x, bottom - top};
}

// Compares eight bytes with each of the first 64 characters of the ROM: code 1 returns 'A' and
// code 32 a blank. A '?' is either that character or a glyph not found, such as a reversed one.
char recognise(const bytes_t& glyph, const bytes_t& character_rom) {
    for (int code = 0; code < 64; ++code) {
        if (std::equal(glyph.begin(), glyph.end(), &character_rom.at(8 * code)))
            return static_cast<char>(code < 32 ? code + '@' : code);
    }
    return '?';
}

} // namespace

// The condition is asked at least once and not again after it has held, which `child_t::wait`
// needs, as a process can be reaped only once.
bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string install_program() {
    for (const char* name : {"yarl", "C64", "DOC"}) {
        // Skipping what exists lets a test call this before every start, and keeps files that it
        // has changed.
        fs::copy(fs::path(build_dir()) / name, scratch_path(name),
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
    }
    return scratch_path("yarl");
}

child_t::child_t(std::vector<std::string> command, const std::vector<std::string>& environment,
                 const std::string& input) {
    static int children = 0;
    stream_prefix_ = scratch_path("child" + std::to_string(++children));
    // The files exist before the fork, so they can be read at once, and `redirect` need not create
    // them.
    write_text(stream_prefix_ + ".out", "");
    write_text(stream_prefix_ + ".err", "");

    command.insert(command.begin(), environment.begin(), environment.end());
    // This goes in front of the caller's variables, and `env` lets the later assignment win, so a
    // caller can override these or set DISPLAY again after its removal.
    command.insert(command.begin(),
                   {"env", "-uDISPLAY", "-uWAYLAND_DISPLAY", "-uQT_QPA_PLATFORM", "-C",
                    scratch_dir(), "HOME=" + scratch_dir(), "XDG_CONFIG_HOME=" + scratch_dir(),
                    "XDG_RUNTIME_DIR=" + scratch_dir(), "SDL_AUDIODRIVER=dummy",
                    "LSAN_OPTIONS=print_suppressions=0:suppressions=" + source_dir() +
                        "/tests/system/leaks.supp"});
    // The extra element stays null and ends the list for `execvp`. The others point into
    // `command`, which must not change from here on.
    std::vector<char*> arguments(command.size() + 1);
    std::transform(command.begin(), command.end(), arguments.begin(),
                   [](std::string& word) { return word.data(); });

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("Cannot start a process");
    if (pid_ == 0) {
        // The kernel kills the child if the test process dies without running destructors.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        redirect(STDIN_FILENO, input, O_RDONLY);
        redirect(STDOUT_FILENO, stream_prefix_ + ".out", O_WRONLY);
        redirect(STDERR_FILENO, stream_prefix_ + ".err", O_WRONLY);
        execvp(arguments[0], arguments.data());
        // `_exit` leaves out the exit handlers and buffered output that the child has inherited
        // from the test.
        _exit(127);
    }
}

child_t::~child_t() {
    if (pid_ == 0)
        return;
    send_signal(SIGTERM);
    // An error from `waitpid` also counts as the end, so a child that cannot be waited for costs
    // no 90 seconds.
    if (!eventually([this] { return waitpid(pid_, nullptr, WNOHANG) != 0; }))
        send_signal(SIGKILL);
}

void child_t::send_signal(int signal) const {
    // A process number of 0 would send the signal to the test's whole process group.
    if (pid_ != 0)
        kill(pid_, signal);
}

int child_t::wait() {
    int status = 0;
    if (pid_ == 0 || !eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }))
        throw std::runtime_error("The process does not end; it said: " + errors());
    // The number may now be reused, so 0 keeps the destructor and `send_signal` from touching it.
    // A second `wait` throws.
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string child_t::output() const {
    return read_text(stream_prefix_ + ".out");
}

std::string child_t::errors() const {
    return read_text(stream_prefix_ + ".err");
}

// With `-displayfd 1` the server picks a free display and prints its number to the captured
// output. `-noreset` keeps it from resetting when its last client leaves, as each xdotool call
// does, and `-fbdir` puts the screen file where `screenshot_t` reads it.
desktop_t::desktop_t()
    : server_({"Xvfb", "-displayfd", "1", "-noreset", "-nocursor", "-nolisten", "tcp", "-fbdir",
               scratch_dir(), "-screen", "0",
               util_format("%dx%dx24", desktop_width, desktop_height)}) {
    // The server names its display once it is ready for clients.
    if (!eventually([this] { return server_.output().ends_with('\n'); }))
        throw std::runtime_error("Xvfb does not start: " + server_.errors());
    display_ = "DISPLAY=:" + std::to_string(std::stoi(server_.output()));
}

child_t desktop_t::start_program(std::vector<std::string> options, const std::string& input) const {
    options.insert(options.begin(), install_program());
    return child_t(options, {display_, "QT_QPA_PLATFORM=xcb", "QT_ENABLE_HIGHDPI_SCALING=0"},
                   input);
}

child_t desktop_t::start_window_manager() const {
    return child_t({"openbox", "--sm-disable"}, {display_});
}

// Only a window manager keeps the count of virtual desktops.
bool desktop_t::has_window_manager() const {
    return child_t({"xdotool", "get_num_desktops"}, {display_}).wait() == 0;
}

std::optional<std::string> desktop_t::find_window(const std::string& title) const {
    child_t search({"xdotool", "search", "--onlyvisible", "--name", title}, {display_});
    if (search.wait() != 0)
        return std::nullopt;
    // The search prints one window per line, and the first is taken.
    return util_split(search.output(), '\n').front();
}

std::string desktop_t::wait_for_window(const std::string& title) const {
    std::optional<std::string> window;
    if (!eventually([&] { return (window = find_window(title)).has_value(); }))
        throw std::runtime_error("No window is called " + title);
    return *window;
}

rect_t desktop_t::picture() const {
    const std::string geometry =
        xdotool({"getwindowgeometry", "--shell", wait_for_window(main_window_title)});
    const auto field = [&](const std::string& name) {
        // The line end before the name makes sure that it starts a line. In "\nX=112\n" the number
        // begins after the 1 + 2 characters found, and `stoi` stops at the next line end.
        return std::stoi(geometry.substr(geometry.find('\n' + name) + 1 + name.size()));
    };
    return find_picture({}, {field("X="), field("Y="), field("WIDTH="), field("HEIGHT=")});
}

std::string desktop_t::screen() const {
    const rect_t area = picture();
    // A picture 768 wide has scale 2. One that is too small, perhaps not drawn yet, gives an empty
    // text, so `wait_for_screen` asks again.
    const int scale = area.width / 384;
    if (scale == 0 || area.height < 271 * scale)
        return "";

    // The text begins 32 pixels in and 35 down. Its last pixel is taken for the background.
    const screenshot_t shot;
    const auto pixel = [&](int x, int y) {
        return shot.at(area.x + (32 + x) * scale, area.y + (35 + y) * scale);
    };
    const std::string free_roms = util_split(platform_default_sysfile_pathlist("C64"), ';').back();
    const bytes_t character_rom = read_file(free_roms + "/chargen");
    std::string text;
    for (int row = 0; row < 25; ++row, text += '\n') {
        for (int column = 0; column < 40; ++column) {
            bytes_t glyph(8);
            for (int bit = 0; bit < 64; ++bit) {
                // Any colour but the background's sets a bit, leftmost highest: bit 10 is row 1,
                // column 2, and sets 0x20 in `glyph[1]`.
                if (pixel(8 * column + bit % 8, 8 * row + bit / 8) != pixel(319, 199))
                    glyph[bit / 8] |= static_cast<uint8_t>(0x80 >> bit % 8);
            }
            text += recognise(glyph, character_rom);
        }
    }
    return text;
}

bool desktop_t::wait_for_screen(const std::string& text) const {
    // Every round measures the window and reads the screen file anew.
    return eventually([&] { return screen().find(text) != std::string::npos; });
}

void desktop_t::press(const std::vector<std::string>& keys, const std::string& title) const {
    // `--sync` holds back the keys until the window has the focus, as they go to whichever window
    // has it.
    std::vector<std::string> arguments{"windowfocus", "--sync", wait_for_window(title), "key"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    xdotool(arguments);
}

std::string desktop_t::xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    child_t tool(arguments, {display_});
    if (tool.wait() != 0)
        throw std::runtime_error("xdotool failed: " + tool.errors());
    return tool.output();
}
