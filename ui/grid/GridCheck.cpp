/*
 * Runs the text of a changed cell through parseCellText() and passes the outcome to markRefused().
 * An itemChanged signal leads to check(), which asks rules_ afresh and gets a message or nothing
 * from refusal(); recheckAll() sends the whole grid down the same path.
 */
#include "ui/grid/GridCheck.h"

#include "arith/exceptions.h"
#include "command/messages.h"
#include "command/refusal_hint.h"
#include "ui/grid/RefusedMark.h"

#include <QTableWidget>

namespace korvalen::ui {

GridCheck::GridCheck(QTableWidget& grid, std::function<Rules()> rules, QObject* parent)
    : QObject(parent), grid_(grid), rules_(std::move(rules)) {
    connect(&grid_, &QTableWidget::itemChanged, this, &GridCheck::check);
}

std::optional<QString> GridCheck::refusal(const QString& text, const Rules& rules) {
    try {
        // The parsed value is dropped: all that counts here is whether an Exception is thrown.
        parseCellText(text.toStdString(), rules.decimalSeparator, rules.bound);
    } catch (const Exception& failure) {
        QString message = QString::fromUtf8(messages::forFailure(failure));
        // "Неверный ввод: знаменатель равен нулю": the slip named where it can be.
        if (const auto hint = refusalHint(text.toStdString(), rules.decimalSeparator, rules.bound))
            message += QStringLiteral(": ") + QString::fromStdString(*hint);
        return message;
    }
    return std::nullopt;
}

void GridCheck::check(QTableWidgetItem* item) {
    // Marking changes the item too; that change is no new text.
    if (marking_ || !item)
        return;
    marking_ = true;
    markRefused(*item, refusal(item->text(), rules_()));
    marking_ = false;
}

void GridCheck::recheckAll() {
    // item() is null for a cell that has no item yet; check() skips those.
    for (int r = 0; r < grid_.rowCount(); ++r)
        for (int c = 0; c < grid_.columnCount(); ++c)
            check(grid_.item(r, c));
}

} // namespace korvalen::ui
