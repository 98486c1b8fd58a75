/*
 * Reports the controller states that a test stores in a global array; a bad index throws.
 */
#include "support/test_controllers.h"

std::array<std::optional<controller_state_t>, controller_count> test_controllers;

void controllers_open() {}

void controllers_close() {}

std::optional<controller_state_t> controllers_poll(int index) {
    return test_controllers.at(index);
}
