// A cell whose text the reduction would refuse is marked (RefusedMark) once the text is in
// the cell (the user has left it, or a paste, an opening or an undo put it there), with
// the reason as its tooltip: the same grammar and bound the reduction uses, nothing else.
#pragma once

#include "arith/celltext.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QTableWidget;
class QTableWidgetItem;

namespace korvalen::ui {

class GridCheck : public QObject {
    Q_OBJECT

public:
    struct Rules {
        std::string decimalSeparator;
        NumberBound bound = NumberBound::classic;
    };

    // rules() is asked at every check, so a change of the bound counts at once after
    // recheckAll().
    GridCheck(QTableWidget& grid, std::function<Rules()> rules, QObject* parent);

    // The message the reduction would show for the text, with the slip named after it
    // where one can be ("Неверный ввод: десятичный разделитель — запятая"), or nothing
    // when the text is accepted.
    static std::optional<QString> refusal(const QString& text, const Rules& rules);

    // Checks every cell again (after the bound was changed).
    void recheckAll();

private:
    void check(QTableWidgetItem* item);

    QTableWidget& grid_;
    std::function<Rules()> rules_;
    bool marking_ = false;
};

} // namespace korvalen::ui
