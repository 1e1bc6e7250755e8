// The window's menus, toolbar and pane menu as the action table builds them, item by
// item in order: object names, captions with their Alt letters, and keys, written out
// here as the program's interface gives them.
#include "tests/ui/support.h"

#include "ui/Actions.h"
#include "ui/Form.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <vector>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

// An item: its object name (none for a separator), its caption with the '&' of its
// letter, its keys in portable text ("Ctrl+Shift+Z; Ctrl+Y").
struct Item {
    const char* name;
    const char* caption;
    const char* keys = "";
};
const Item separator{"", ""};

struct MenuOfBar {
    const char* name;
    const char* title;
    std::vector<Item> items;
};

const std::vector<MenuOfBar> menuBar = {
    {"N4",
     "&Файл",
     {{"openMatrix", "&Открыть матрицу…", "Ctrl+O"},
      {"recentMatricesItem", "&Недавние матрицы"},
      {"saveMatrix", "Сохранить &матрицу…", "Ctrl+Shift+S"},
      separator,
      {"Save", "&Сохранить", "Ctrl+S"},
      {"exportPdf", "&Экспорт в PDF…"},
      {"exportLatex", "Экспор&т в LaTeX…"},
      separator,
      {"preview", "П&редварительный просмотр"},
      {"print", "&Печать", "Ctrl+P"},
      separator,
      {"exit", "&Выход", "Ctrl+Q"}}},
    {"menuEdit",
     "&Правка",
     {{"editUndo", "&Отменить", "Ctrl+Z"},
      {"editRedo", "&Повторить", "Ctrl+Shift+Z; Ctrl+Y"},
      separator,
      {"editCut", "&Вырезать", "Ctrl+X"},
      {"editCopy", "&Копировать", "Ctrl+C"},
      {"editPaste", "В&ставить", "Ctrl+V"},
      {"editDelete", "&Удалить", "Del"}}},
    {"N5",
     "&Расчёты",
     {{"GSV", "&Привести к ГСВ", "Ctrl+Enter; Ctrl+Return"},
      {"changeDim", "&Размерность"},
      separator,
      {"inverse", "&Обратная матрица"}}},
    {"viewMenu",
     "&Вид",
     {{"showOperations", "&Показывать операции"},
      {"stepwise", "По&шагово"},
      separator,
      {"rightSide", "Последний столбец — правая &часть"},
      separator,
      {"monospace", "&Моноширинный шрифт"},
      {"rowColumnNumbers", "&Номера строк и столбцов"},
      {"noBound", "&Без ограничения величины чисел"},
      {"restoreMatrix", "&Восстанавливать матрицу при запуске"},
      separator,
      {"zoomIn", "&Крупнее", "Ctrl+=; Ctrl++"},
      {"zoomOut", "М&ельче", "Ctrl+-"},
      {"zoomReset", "Обычный р&азмер", "Ctrl+0"},
      {"projector", "Крупный шри&фт для проектора"}}},
    {"N11", "&Очистка", {{"clS", "очистить &ввод"}, {"clR", "очистить &результат"}}},
    {"N6", "&Справка", {{"help", "&Справка"}, {"manual", "&Руководство", "F1"}, {"about", "&О программе"}}},
};

// The toolbar: a button's object name and its action's, or a separator's name.
const std::vector<std::pair<const char*, const char*>> toolBar = {
    {"ToolButton1", "Save"},      {"ToolButton2", "print"},
    {"ToolButton5", ""},          {"go", "GSV"},
    {"ToolButton4", "changeDim"}, {"ToolButton3", ""},
    {"ToolButton6", "clS"},       {"ToolButton7", "clR"},
    {"stepwiseSeparator", ""},    {"stepwiseButton", "stepwise"},
};

const std::vector<Item> paneItems = {
    separator,
    {"copyReport", "Копировать отчёт"},
    {"copyLatex", "Копировать как LaTeX"},
    {"copyResultTable", "Копировать результат как таблицу"},
};

QString keysOf(const QAction* action) {
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts())
        keys << key.toString(QKeySequence::PortableText);
    return keys.join(QStringLiteral("; "));
}

void compareItems(const QList<QAction*>& items, const std::vector<Item>& expected,
                  const QString& where) {
    QCOMPARE(items.size(), qsizetype(expected.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& want = expected[size_t(i)];
        const QAction* item = items[i];
        const QString at = where + " / " + QString::number(i) + " " + want.name;
        QVERIFY2(item->objectName() == QLatin1String(want.name), qPrintable(at));
        QVERIFY2(item->isSeparator() == (*want.name == '\0'), qPrintable(at));
        const QString caption = item->menu() ? item->menu()->title() : item->text();
        QVERIFY2(caption == QString::fromUtf8(want.caption), qPrintable(at + ": " + caption));
        QVERIFY2(keysOf(item) == QLatin1String(want.keys), qPrintable(at + ": " + keysOf(item)));
    }
}

} // namespace

class TestActions : public WindowSuite {
    Q_OBJECT

private slots:
    void menuBarInOrder() {
        const QList<QAction*> menus = window->form2.menuBar()->actions();
        QCOMPARE(menus.size(), qsizetype(menuBar.size()));
        for (size_t m = 0; m < menuBar.size(); ++m) {
            QMenu* menu = menus[qsizetype(m)]->menu();
            QVERIFY(menu);
            QCOMPARE(menu->objectName(), QLatin1String(menuBar[m].name));
            QCOMPARE(menu->title(), QString::fromUtf8(menuBar[m].title));
            compareItems(menu->actions(), menuBar[m].items, QLatin1String(menuBar[m].name));
            if (QTest::currentTestFailed())
                return;
        }
    }

    void toolBarInOrder() {
        auto* bar = part<QToolBar>(window->form2, "ToolBar1");
        const QList<QAction*> items = bar->actions();
        QCOMPARE(items.size(), qsizetype(toolBar.size()));
        for (qsizetype i = 0; i < items.size(); ++i) {
            const auto& [widgetName, actionName] = toolBar[size_t(i)];
            if (*actionName == '\0') {
                QVERIFY2(items[i]->isSeparator(), widgetName);
                QCOMPARE(items[i]->objectName(), QLatin1String(widgetName));
            } else {
                QCOMPARE(items[i]->objectName(), QLatin1String(actionName));
                QCOMPARE(bar->widgetForAction(items[i])->objectName(), QLatin1String(widgetName));
            }
        }
    }

    // The program's items of the pane's context menu, after Qt's own.
    void paneItemsInOrder() {
        QMenu menu;
        window->form2.windowActions().addPaneItems(menu);
        compareItems(menu.actions(), paneItems, QStringLiteral("pane"));
        // Nothing to copy before the first reduction.
        for (QAction* item : menu.actions())
            QVERIFY2(item->isSeparator() || !item->isEnabled(), qPrintable(item->objectName()));
    }

    // Every item that can be chosen does something; the table names no action twice,
    // and every row is in a menu.
    void everyRowIsBuiltAndHandled() {
        QCOMPARE(window->form2.windowActions().unhandled(), QStringList());
        QSet<QString> names;
        for (const ActionRow& row : actionTable()) {
            QVERIFY2(!names.contains(row.name), row.name);
            names.insert(row.name);
            QVERIFY2(row.menu != Menu::none, row.name);
            QCOMPARE(window->form2.findChildren<QAction*>(row.name).size(), 1);
        }
    }
};

QTEST_MAIN(TestActions)
#include "tst_actions.moc"
