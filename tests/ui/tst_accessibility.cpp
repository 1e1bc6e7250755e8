// What a screen reader finds in the window: the accessible tree walked from the window
// (names and roles of the grid, the pane, the dock, the status fields, the practice
// panel's controls), the cells' row, column and text, and the announcements of a run's
// end, of a refusal and of the practice panel's verdicts.
#include "tests/ui/support.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <functional>
#include <map>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

struct Seen {
    QAccessible::Role role;
    QString name;
    QString description;
};

// A part the tree must reach, with its role and Russian name.
struct Named {
    const char* object;
    QAccessible::Role role;
    const char* name;
};

void checkNamed(const std::map<QString, Seen>& seen, const Named& e) {
    const auto found = seen.find(QLatin1String(e.object));
    QVERIFY2(found != seen.end(), e.object);
    QVERIFY2(found->second.name == QString::fromUtf8(e.name),
             qPrintable(QLatin1String(e.object) + ": " + found->second.name));
    QVERIFY2(found->second.role == e.role,
             qPrintable(QLatin1String(e.object) + ": " + QString::number(found->second.role)));
}

// Every widget the tree reaches from the window, by object name.
void walk(QAccessibleInterface* iface, std::map<QString, Seen>& seen, int depth = 0) {
    if (!iface || depth > 12)
        return;
    if (QObject* object = iface->object(); object && !object->objectName().isEmpty())
        seen.emplace(object->objectName(), Seen{iface->role(), iface->text(QAccessible::Name),
                                                iface->text(QAccessible::Description)});
    // The grid's cells are checked on their own; their hundred children add nothing here.
    if (iface->role() == QAccessible::Table)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), seen, depth + 1);
}

// The announcements heard: the label's name at each NameChanged event.
std::vector<QString> announced;
void hear(QAccessibleEvent* event) {
    if (event->type() == QAccessible::NameChanged && event->object() &&
        event->object()->objectName() == QLatin1String("Announcement"))
        announced.push_back(event->accessibleInterface()->text(QAccessible::Name));
}

} // namespace

class TestAccessibility : public WindowSuite {
    Q_OBJECT

private:
    QWidget* panel() { return part<QWidget>(window->form2, "practicePanel"); }
    QLineEdit* operationLine() { return part<QLineEdit>(*panel(), "operationLine"); }
    QString announcement() {
        return QAccessible::queryAccessibleInterface(part<QWidget>(window->form2, "Announcement"))
            ->text(QAccessible::Name);
    }
    // The practice panel on 1 2 / 3 4, by its menu item, the focus in its line.
    bool openPractice() {
        if (!window->type1234(false))
            return false;
        part<QAction>(window->form2, "practice")->trigger();
        return QTest::qWaitFor([this] { return panel()->isVisible(); }, waitLimitMs);
    }
    void typeStep(const QString& text) {
        operationLine()->setFocus();
        typeText(operationLine(), text);
        QTest::keyClick(operationLine(), Qt::Key_Return);
    }

private slots:
    void theTreeNamesTheWindowsParts() {
        part<QAction>(window->form2, "stepwise")->trigger();
        auto* steps = part<QDockWidget>(window->form2, "StepView");
        QVERIFY(QTest::qWaitFor([steps] { return steps->isVisible(); }, waitLimitMs));
        std::map<QString, Seen> seen;
        walk(QAccessible::queryAccessibleInterface(&window->form2), seen);
        const Named expected[] = {
            {"s", QAccessible::Table, "Матрица"},
            {"res", QAccessible::EditableText, "Результат"},
            {"StepView", QAccessible::Window, "Пошагово"},
            {"cellPosition", QAccessible::StaticText, "Текущая ячейка"},
            {"ToolBar1", QAccessible::ToolBar, "Панель инструментов"},
        };
        for (const Named& e : expected) {
            checkNamed(seen, e);
            if (QTest::currentTestFailed())
                return;
            // A dock's interface tells its title only.
            QVERIFY2(e.role == QAccessible::Window ||
                         !seen.at(QLatin1String(e.object)).description.isEmpty(),
                     e.object);
        }
    }

    // Every control of the panel, found through the accessible tree from the window, has a
    // Russian name and a description; the inputs' names are their own, not a placeholder.
    void thePracticePanelsControlsAreNamed() {
        QVERIFY(openPractice());
        std::map<QString, Seen> seen;
        walk(QAccessible::queryAccessibleInterface(&window->form2), seen);
        const Named expected[] = {
            {"PracticeView", QAccessible::Window, "Решаю сам"},
            {"practicePanel", QAccessible::Client, "Панель «Решаю сам»"},
            {"operationLine", QAccessible::EditableText, "Преобразование строк"},
            {"factor", QAccessible::EditableText, "Множитель"},
            {"history", QAccessible::EditableText, "Ход решения"},
            {"exchangeButton", QAccessible::Button, "Поменять местами"},
            {"scaleButton", QAccessible::Button, "Умножить"},
            {"addButton", QAccessible::Button, "Прибавить"},
            {"hintButton", QAccessible::Button, "Подсказка"},
            {"solutionButton", QAccessible::Button, "Показать решение"},
            {"toReportButton", QAccessible::Button, "В отчёт"},
            {"copyButton", QAccessible::Button, "Копировать мой ход решения"},
            {"toGridButton", QAccessible::Button, "Перенести в сетку"},
            {"verdict", QAccessible::StaticText, "итог: матрица ещё не в ступенчатом виде"},
        };
        for (const Named& e : expected) {
            checkNamed(seen, e);
            if (QTest::currentTestFailed())
                return;
        }
        // The table is a table (its cells are not walked), and named.
        QAccessibleInterface* table =
            QAccessible::queryAccessibleInterface(part<QWidget>(*panel(), "practiceTable"));
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QString::fromUtf8("Текущая матрица"));
        // Whatever the panel holds that takes the focus or tells something is described.
        for (QWidget* w : panel()->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            QVERIFY2(iface && !iface->text(QAccessible::Description).isEmpty(),
                     qPrintable(w->objectName()));
            if (w->focusPolicy() & Qt::TabFocus)
                QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
        }
    }

    // What the panel says is heard at once: a step with where it leaves the matrix, a
    // hint in words, a step it refuses with the reason, a step taken back.
    void thePracticePanelsVerdictsAreAnnounced() {
        QVERIFY(openPractice());
        announced.clear();
        QAccessible::setActive(true);
        QAccessible::installUpdateHandler(hear);
        const bool eventsSent = QAccessible::isActive();
        const struct {
            const char* what;
            std::function<void()> act;
            const char* heard;
        } rows[] = {
            {"a step", [this] { typeStep(QStringLiteral("R2 - 3R1")); },
             "Выполнено: к строке 2 прибавить строку 1, умноженную на −3. итог: ступенчатый "
             "вид, ранг 2"},
            {"a hint", [this] { part<QPushButton>(*panel(), "hintButton")->click(); },
             "Подсказка: строку 2 умножить на −1/2"},
            {"a refused step", [this] { typeStep(QStringLiteral("R5 - R1")); },
             "операция 1, позиция 1: строки 5 нет: строки матрицы — с 1 по 2"},
            // "Правка → Отменить": the line's own undo would first take back its typing.
            {"a step taken back", [this] { part<QAction>(window->form2, "editUndo")->trigger(); },
             "Шаг отменён. итог: матрица ещё не в ступенчатом виде"},
        };
        for (const auto& row : rows) {
            row.act();
            QVERIFY2(announcement() == QString::fromUtf8(row.heard),
                     qPrintable(QLatin1String(row.what) + ": " + announcement()));
        }
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::setActive(false);
        if (!eventsSent)
            QSKIP("no accessibility bridge on this platform: no update events to hear");
        QCOMPARE(announced.size(), std::size(rows));
    }

    void aCellTellsItsRowColumnAndText() {
        QVERIFY(typeIntoCell(window->grid(), 2, 3, "-3/5"));
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(window->grid());
        QVERIFY(grid && grid->tableInterface());
        QAccessibleInterface* cell = grid->tableInterface()->cellAt(2, 3);
        QVERIFY(cell && cell->tableCellInterface());
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("-3/5"));
        QCOMPARE(cell->tableCellInterface()->rowIndex(), 2);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), 3);
    }

    // The label's accessible name is the message; where the platform has an
    // accessibility bridge, each change is sent as a NameChanged event (the offscreen
    // platform has none, so QAccessible stays inactive and sends no events there).
    void theEndOfARunAndARefusalAreAnnounced() {
        announced.clear();
        QAccessible::setActive(true);
        QAccessible::installUpdateHandler(hear);
        const bool eventsSent = QAccessible::isActive();
        QAccessibleInterface* label =
            QAccessible::queryAccessibleInterface(part<QWidget>(window->form2, "Announcement"));
        QVERIFY(label);
        QVERIFY(window->type1234(false));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QVERIFY2(label->text(QAccessible::Name).startsWith(QString::fromUtf8("Готово: 4 шага")),
                 qPrintable(label->text(QAccessible::Name)));
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "abc"));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QVERIFY(!window->prompts.boxes.empty());
        // The refusal's own words, as its box shows them.
        const QString refusal = window->prompts.boxes.back().text;
        QCOMPARE(label->text(QAccessible::Name), refusal);
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::setActive(false);
        if (!eventsSent)
            QSKIP("no accessibility bridge on this platform: no update events to hear");
        QVERIFY(announced.size() >= 2);
        QVERIFY(announced.front().startsWith(QString::fromUtf8("Готово")));
        QCOMPARE(announced.back(), refusal);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
