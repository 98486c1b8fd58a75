#include "support/scratch.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/platform.h"
#include "services/file.h"
#include "services/log.h"
#include "services/util.h"

namespace {

struct scratch_t {
    std::string folder;
    pid_t owner = 0;

    ~scratch_t() {
        // The child of a death test leaves the folder to its parent.
        std::error_code ignored;
        if (owner == getpid())
            std::filesystem::remove_all(folder, ignored);
    }
};

// Made first and so destroyed last: the emulator's modules may write files as they go.
[[gnu::init_priority(101)]] scratch_t scratch;

} // namespace

const std::string& scratch_dir() {
    if (scratch.folder.empty()) {
        scratch.folder = platform_create_private_directory().value();
        scratch.owner = getpid();
    }
    return scratch.folder;
}

std::string scratch_path(const std::string& name) {
    return std::filesystem::path(scratch_dir()) / name;
}

std::string write_file(const std::string& name, std::span<const uint8_t> data) {
    const std::filesystem::path path = scratch_path(name);
    std::filesystem::create_directories(path.parent_path());
    if (!util_file_save(path, data))
        throw std::runtime_error("cannot write " + name);
    return path;
}

std::string write_text(const std::string& name, std::string_view text) {
    return write_file(name, util_as_bytes(text));
}

bytes_t read_file(const std::string& name) {
    const std::string text = read_text(name);
    return {text.begin(), text.end()};
}

std::string read_text(const std::string& name) {
    const std::ifstream file(scratch_path(name));
    if (!file)
        throw std::runtime_error("cannot read " + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void capture_log() {
    log_init_with_file(util_file_open(scratch_path("yarl.log"), "w").release());
}

std::string log_text() {
    return read_text("yarl.log");
}

full_disk_t::full_disk_t(size_t largest_file) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_limit);
    const rlimit limit{largest_file, old_limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
}

full_disk_t::~full_disk_t() {
    setrlimit(RLIMIT_FSIZE, &old_limit);
}

namespace {

struct capabilities_t {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> data{};
};

capabilities_t own_capabilities() {
    capabilities_t capabilities;
    if (syscall(SYS_capget, &capabilities.header, capabilities.data.data()) != 0)
        throw std::runtime_error("cannot read the process's capabilities");
    return capabilities;
}

void set_effective_capabilities(uint32_t effective) {
    capabilities_t capabilities = own_capabilities();
    capabilities.data[0].effective = effective;
    if (syscall(SYS_capset, &capabilities.header, capabilities.data.data()) != 0)
        throw std::runtime_error("cannot change the process's capabilities");
}

} // namespace

read_only_folder_t::read_only_folder_t(const std::string& name) : path_(scratch_path(name)) {
    namespace fs = std::filesystem;
    fs::create_directories(path_);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec);
    old_effective_ = own_capabilities().data[0].effective;
    set_effective_capabilities(old_effective_ & ~(1U << CAP_DAC_OVERRIDE));
}

read_only_folder_t::~read_only_folder_t() {
    set_effective_capabilities(old_effective_);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
}
