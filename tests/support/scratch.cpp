/*
 * Gives the test process a private folder, made on first use, with functions that read and write
 * whole files, and imitates hosts on which writing fails. The failures come from the Linux kernel
 * itself: a file size limit, a system call filter, and folder permissions with a capability taken
 * away. Destructors undo the limit and the permissions, but the filter stays for the rest of the
 * thread's life.
 */
#include "support/scratch.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>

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
        // If no folder was ever asked for, the owner is still 0, which is no process's own ID, and
        // nothing is removed.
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
    // An absolute name replaces the folder in this join, so a full name returned by write_file can
    // be passed in again.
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
    // An empty file sets the string stream's failbit, as nothing is inserted, but str() still
    // returns an empty string.
    text << file.rdbuf();
    return text.str();
}

void capture_log() {
    // The log takes over the open file, so the temporary handle must let go of it here.
    log_init_with_file(util_file_open(scratch_path("yarl.log"), "w").release());
}

std::string log_text() {
    return read_text("yarl.log");
}

full_disk_t::full_disk_t(size_t largest_file) {
    // A write beyond the limit raises this signal, which would end the process. With the signal
    // ignored, the write fails with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_limit);
    // Only the soft limit changes. A process without privileges could not raise a lowered hard
    // limit again, and the destructor has to.
    const rlimit limit{largest_file, old_limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
}

full_disk_t::~full_disk_t() {
    setrlimit(RLIMIT_FSIZE, &old_limit);
}

namespace {

#if defined(__x86_64__)
constexpr uint32_t own_architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t own_architecture = AUDIT_ARCH_AARCH64;
#endif

// The arguments start at byte 16 of seccomp_data, so argument 2 is at 16 + 2 * 8 = 32.
constexpr uint32_t argument(int index) {
    // The low half of the 64-bit argument, on a little-endian machine.
    return static_cast<uint32_t>(offsetof(seccomp_data, args) + index * sizeof(uint64_t));
}

} // namespace

// The filter checks the architecture first, because system call numbers depend on it. Jump
// distances count from the next instruction: 5 from the second, 3 from the fourth and 1 from the
// sixth all lead to the last one, which allows the call. Only an openat with O_EXCL reaches the
// refusal, so ordinary opens still work.
void refuse_new_files(int error) {
    // The C library opens every file with openat, whose third argument holds the flags.
    std::array<sock_filter, 8> program = {{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, own_architecture, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument(2)),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_EXCL, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (uint32_t(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    }};
    // The kernel copies the instructions, so the local array need not outlive the call. Without
    // privileges, a thread may install a filter only after it has set no_new_privs.
    const sock_fprog filter = {program.size(), program.data()};
    // Of two filters that both refuse, the later one gives the error.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
        throw std::runtime_error("cannot filter the thread's system calls");
}

namespace {

// The process ID 0 in the header means the calling thread. Version 3 splits the capabilities over
// two 32-bit words.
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
    // Reading the current sets first leaves the permitted ones as they are, so that the effective
    // ones can be raised again later.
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
    // Root passes the folder's write check by this capability alone. For an ordinary user the bit
    // is already clear and nothing changes.
    set_effective_capabilities(old_effective_ & ~(1U << CAP_DAC_OVERRIDE));
}

read_only_folder_t::~read_only_folder_t() {
    set_effective_capabilities(old_effective_);
    // With write permission back, the removal of the scratch folder at exit can also delete what
    // lies in this one.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
}
