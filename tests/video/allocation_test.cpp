// Counts this test program's allocations, of which drawing must make none.
#include "beam.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

// Raised by the replaced operator new below for allocations anywhere in the program, so only
// drawing may come between the two readings.
size_t allocations = 0;

TEST(VicOutput, DrawingAFrameAllocatesNothing) {
    start_picture({"-dsize"});
    show_sprite(0, 100, 100, 1);
    test_machine_load(R"(
loop:   inc $d020
        inc $d000
        inc $d018
        jmp loop)");
    const size_t before = allocations;
    // With a count of 0 the replacement would not be in use, and the comparison below would prove
    // nothing.
    ASSERT_GT(before, 0U);
    test_machine_run_frames(5);
    EXPECT_EQ(allocations, before);
}

} // namespace

[[gnu::noinline]] void* operator new(size_t size, const std::nothrow_t& /*tag*/) noexcept {
    ++allocations;
    // malloc(0) may return null, which the throwing form would take for a lack of memory.
    return std::malloc(std::max<size_t>(size, 1));
}

[[gnu::noinline]] void* operator new(size_t size) {
    void* const block = operator new(size, std::nothrow);
    return block ? block : throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, size_t /*size*/) noexcept {
    std::free(block);
}
