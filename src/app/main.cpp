#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "services/util.h"

// No caller is ever told that memory has run out: the program says so and ends.
void* operator new(size_t size) {
    return util_malloc(size);
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, size_t /*size*/) noexcept {
    std::free(block);
}

int main(int argc, char** argv) {
    return main_program(std::vector<std::string>(argv + 1, argv + argc));
}
