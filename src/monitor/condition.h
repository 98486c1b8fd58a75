// The conditions that guard checkpoints: comparisons of registers and numbers. All operators have
// one precedence and group from the left, so a condition is a chain of operands, and only
// parentheses nest.

#pragma once

#include "monitor/space.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum cond_operation_t {
    COND_EQUAL,
    COND_NOT_EQUAL,
    COND_GREATER,
    COND_LESS,
    COND_GREATER_EQUAL,
    COND_LESS_EQUAL,
    COND_AND,
    COND_OR,
};

/// A chain if it has operands, else a register if it names one, else a number.
struct cond_node_t {
    std::vector<cond_node_t> operands;
    std::vector<cond_operation_t> operations; ///< One between each two operands.
    std::optional<mon_register_t> reg;
    memspace_t space = MEMSPACE_COMPUTER; ///< Whose register it is.
    int32_t value = 0;
    bool is_parenthesized = false;
};

/// Works out the value with the registers as they are now.
int32_t cond_evaluate(const cond_node_t& node);

std::string cond_format(const cond_node_t& node);
