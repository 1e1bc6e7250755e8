/*
 * Writes a step's row operations as ASCII lines, in the order they were applied, with rows counted
 * from 1.
 */
#include "command/operations.h"

namespace korvalen {

std::string explainLine(const RowOp& op) {
    const std::string row = "R" + std::to_string(op.row + 1);
    const std::string other = "R" + std::to_string(op.other + 1);
    switch (op.kind) {
    case RowOp::Kind::exchange:
        return "> " + row + " <-> " + other;
    case RowOp::Kind::addMultiple:
        // The operator is += for negative factors too, since factorText carries its own sign and
        // is copied as it stands.
        return "> " + row + " += " + op.factorText + " " + other;
    case RowOp::Kind::scale:
        return "> " + row + " *= " + op.factorText;
    }
    return {};
}

std::vector<std::string> explainLines(const Step& step) {
    std::vector<std::string> lines;
    lines.reserve(step.ops.size());
    for (const RowOp& op : step.ops)
        lines.push_back(explainLine(op));
    return lines;
}

} // namespace korvalen
