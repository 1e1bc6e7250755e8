/*
 * Gives widgets their accessible name and description from a fixed table keyed by object name. One
 * pass covers the widgets already in the window; an event filter then applies the same lookup to
 * children polished later.
 */
#include "ui/keyboard/AccessibleNames.h"

#include <QEvent>
#include <QMainWindow>
#include <QString>
#include <QWidget>

namespace korvalen::ui {

namespace {

// The object column must equal the widget's objectName exactly, case included; a widget without a
// row keeps the texts it has. It is compared as Latin-1, while the other two columns are read as
// UTF-8.
constexpr struct {
    const char* object;
    const char* name;
    const char* description;
} parts[] = {
    {"s", "Матрица",
     "сетка ввода матрицы; Tab — следующая ячейка, Enter — ячейка ниже, Ctrl+Tab — окно "
     "результата"},
    {"res", "Результат", "отчёт о приведении матрицы к главному ступенчатому виду"},
    {"StepView", "Пошагово", "шаги последнего расчёта по одному"},
    {"PracticeView", "Решаю сам", "панель собственного решения: операции над строками"},
    {"ToolBar1", "Панель инструментов", "основные команды"},
    {"StatusBar1", "Строка состояния", "сообщения, текущая ячейка и итог расчёта"},
    {"cellPosition", "Текущая ячейка", "строка и столбец текущей ячейки"},
    {"resultField", "Итог расчёта", "ранг и определитель последнего расчёта"},
    {"ReductionProgress", "Ход расчёта", "сколько шагов расчёта сделано"},
    {"ReductionCancel", "Отмена", "прервать расчёт (Esc)"},
};

void name(QWidget& w) {
    for (const auto& p : parts)
        if (w.objectName() == QLatin1String(p.object)) {
            w.setAccessibleName(QString::fromUtf8(p.name));
            w.setAccessibleDescription(QString::fromUtf8(p.description));
        }
}

// Names the docks made after the window, as they first show.
class NameOnShow final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // ChildPolished rather than ChildAdded: when a child is added its constructor may still be
        // running, with no object name set yet. The event goes to the polished widget's parent.
        if (event->type() == QEvent::ChildPolished)
            if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                name(*w);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void nameForAssistiveTools(QMainWindow& window) {
    for (QWidget* w : window.findChildren<QWidget*>())
        name(*w);
    // The window owns the filter, which therefore lives until the window is destroyed.
    window.installEventFilter(new NameOnShow(&window));
}

} // namespace korvalen::ui
