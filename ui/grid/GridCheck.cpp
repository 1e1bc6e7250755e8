#include "ui/grid/GridCheck.h"

#include "arith/exceptions.h"
#include "command/messages.h"
#include "command/refusal_hint.h"

#include <QBrush>
#include <QColor>
#include <QTableWidget>

namespace korvalen::ui {

namespace {

// A pale red that leaves the text readable in light and dark themes alike.
const QColor refusedTint(255, 205, 205);

} // namespace

GridCheck::GridCheck(QTableWidget& grid, std::function<Rules()> rules, QObject* parent)
    : QObject(parent), grid_(grid), rules_(std::move(rules)) {
    connect(&grid_, &QTableWidget::itemChanged, this, &GridCheck::check);
}

std::optional<QString> GridCheck::refusal(const QString& text, const Rules& rules) {
    try {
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
    const std::optional<QString> why = refusal(item->text(), rules_());
    item->setData(Qt::BackgroundRole, why ? QVariant(QBrush(refusedTint)) : QVariant());
    item->setData(Qt::ToolTipRole, why ? QVariant(*why) : QVariant());
    marking_ = false;
}

void GridCheck::recheckAll() {
    for (int r = 0; r < grid_.rowCount(); ++r)
        for (int c = 0; c < grid_.columnCount(); ++c)
            check(grid_.item(r, c));
}

} // namespace korvalen::ui
