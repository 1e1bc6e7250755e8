// What a screen reader finds in the window: the accessible tree walked from the window
// (names and roles of the grid, the pane, the dock, the status fields), the cells' row,
// column and text, and the announcements of a run's end and of a refusal.
#include "tests/ui/support.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QAction>
#include <QDockWidget>
#include <QStatusBar>
#include <map>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

struct Seen {
    QAccessible::Role role;
    QString name;
    QString description;
};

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

private slots:
    void theTreeNamesTheWindowsParts() {
        part<QAction>(window->form2, "stepwise")->trigger();
        auto* steps = part<QDockWidget>(window->form2, "StepView");
        QVERIFY(QTest::qWaitFor([steps] { return steps->isVisible(); }, waitLimitMs));
        std::map<QString, Seen> seen;
        walk(QAccessible::queryAccessibleInterface(&window->form2), seen);
        const struct {
            const char* object;
            QAccessible::Role role;
            const char* name;
        } expected[] = {
            {"s", QAccessible::Table, "Матрица"},
            {"res", QAccessible::EditableText, "Результат"},
            {"StepView", QAccessible::Window, "Пошагово"},
            {"cellPosition", QAccessible::StaticText, "Текущая ячейка"},
            {"ToolBar1", QAccessible::ToolBar, "Панель инструментов"},
        };
        for (const auto& e : expected) {
            const auto found = seen.find(QLatin1String(e.object));
            QVERIFY2(found != seen.end(), e.object);
            QVERIFY2(found->second.name == QString::fromUtf8(e.name),
                     qPrintable(QLatin1String(e.object) + ": " + found->second.name));
            QVERIFY2(found->second.role == e.role, qPrintable(QLatin1String(e.object) + ": " +
                                                              QString::number(found->second.role)));
            // A dock's interface tells its title only.
            QVERIFY2(e.role == QAccessible::Window || !found->second.description.isEmpty(),
                     e.object);
        }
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
