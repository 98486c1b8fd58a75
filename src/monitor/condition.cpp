/*
 * Computes and prints conditions by recursion over their operands. Evaluation folds a chain from
 * the left through apply, while formatting writes the same chain back as text, with parentheses
 * around the nodes marked for them.
 */
#include "monitor/condition.h"

#include "services/util.h"

namespace {

// Indexed by cond_operation_t, so the order must follow that enum.
constexpr const char* operation_names[] = {"==", "!=", ">", "<", ">=", "<=", "&&", "||"};

// Both sides have been evaluated before the call, so && and || do not short-circuit.
bool apply(cond_operation_t operation, int32_t left, int32_t right) {
    switch (operation) {
    case COND_EQUAL: return left == right;
    case COND_NOT_EQUAL: return left != right;
    case COND_GREATER: return left > right;
    case COND_LESS: return left < right;
    case COND_GREATER_EQUAL: return left >= right;
    case COND_LESS_EQUAL: return left <= right;
    case COND_AND: return left != 0 && right != 0;
    case COND_OR: return left != 0 || right != 0;
    }
    return false;
}

std::string format_bare(const cond_node_t& node) {
    if (node.operands.empty())
        return node.reg ? util_format(".%s", mon_register_names[*node.reg])
                        : std::to_string(node.value);
    std::string text = cond_format(node.operands.front());
    for (size_t i = 0; i < node.operations.size(); ++i)
        text += util_format(" %s %s", operation_names[node.operations[i]],
                            cond_format(node.operands[i + 1]).c_str());
    return text;
}

} // namespace

int32_t cond_evaluate(const cond_node_t& node) {
    if (node.operands.empty())
        return node.reg ? mon_get_register(node.space, *node.reg) : node.value;
    // Each result becomes the next left side: 5 > 3 > 1 turns into 1 > 1, which gives 0. A lone
    // operand keeps its value and is not reduced to 0 or 1.
    int32_t value = cond_evaluate(node.operands.front());
    for (size_t i = 0; i < node.operations.size(); ++i)
        value = apply(node.operations[i], value, cond_evaluate(node.operands[i + 1])) ? 1 : 0;
    return value;
}

std::string cond_format(const cond_node_t& node) {
    return node.is_parenthesized ? "( " + format_bare(node) + " )" : format_bare(node);
}
