// The window's menus, toolbar and pane menu as the action table builds them, item by
// item in order: object names, captions with their Alt letters, and keys, written out
// here as the program's interface gives them.
#include "tests/ui/support.h"

#include "ui/Actions.h"
#include "ui/Form.h"
#include "ui/files/ProgramSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <stdexcept>
#include <vector>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

// An item: its object name (none for a separator), its caption with the '&' of its
// letter, its keys in portable text ("Ctrl+Shift+Z; Ctrl+Y").
struct Item {
    // An empty string, not a null pointer, stands for "no name": compareItems reads the first
    // character to tell a separator from an item, so this must point at real text.
    const char* name;
    // Held as UTF-8 and compared through QString::fromUtf8, with the '&' kept, so moving the
    // underlined letter fails the test as surely as changing the wording.
    const char* caption;
    // Defaults to the empty text that keysOf returns for an action without shortcuts, so an item
    // that leaves it out is checked to have no keys rather than left unchecked.
    const char* keys = "";
};
// As a row to compare, it demands an action with no object name, no text and no shortcuts that
// also reports itself as a separator.
const Item separator{"", ""};

// One top-level menu: its object name, its title with the '&', and its items from top to bottom.
struct MenuOfBar {
    const char* name;
    const char* title;
    // Separators count as entries, so the size of this list equals the number of actions in the
    // menu.
    std::vector<Item> items;
};

// Items that open a submenu, such as methodItem and pivotItem, stand here as plain items; what is
// inside those two is listed in groups and checked by radioGroupsInOrder.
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
      {"exportXlsx", "Э&кспорт в Excel (.xlsx)…"},
      separator,
      {"variants", "В&арианты для контрольной…"},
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
      {"inverse", "&Обратная матрица"},
      {"determinant", "Опре&делитель"},
      {"cramer", "Метод &Крамера"},
      separator,
      {"methodItem", "&Метод"},
      {"pivotItem", "&Ведущий элемент"},
      separator,
      {"practice", "Решаю &сам", "Ctrl+R"},
      {"checkSolution", "Провери&ть решение…", "Ctrl+K"}}},
    {"viewMenu",
     "&Вид",
     {{"showOperations", "&Показывать операции"},
      {"stepwise", "По&шагово"},
      separator,
      {"rightSide", "Последний столбец — правая &часть"},
      {"homogeneous", "&Однородная система"},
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
    {"N6",
     "&Справка",
     {{"help", "&Справка"}, {"manual", "&Руководство", "F1"}, {"about", "&О программе"}}},
};

// The radio groups of "Расчёты", each under its submenu item, and the settings key
// and kept text of each choice; the first of each is the default.
struct Choice {
    Item item;
    // The text chosen() must return for this choice; radioGroupsInOrder asks for it only for the
    // default, the first choice of the group.
    const char* kept;
};
struct Group {
    // The object name of the item in the parent menu whose submenu holds the choices.
    const char* submenuItem;
    const char* key;
    // Order matters twice: it is the order in the submenu, and the front entry is the one expected
    // to be checked.
    std::vector<Choice> choices;
};
const std::vector<Group> groups = {
    {"methodItem",
     "calc/method",
     {{{"methodClassic", "&прямой и обратный ход"}, "classic"},
      {{"methodGauss", "метод &Гаусса: ступенчатый вид"}, "gauss"},
      {{"methodJordan", "метод &Жордана–Гаусса"}, "jordan"}}},
    {"pivotItem",
     "calc/pivot",
     {{{"pivotFirst", "&первый ненулевой"}, "first"},
      {{"pivotUnit", "±1 по &возможности"}, "unit"},
      {{"pivotInteger", "без &дробей"}, "integer"}}},
};

// The toolbar: a button's object name and its action's, or a separator's name.
const std::vector<std::pair<const char*, const char*>> toolBar = {
    {"ToolButton1", "Save"},
    {"ToolButton2", "print"},
    {"ToolButton5", ""},
    {"go", "GSV"},
    {"ToolButton4", "changeDim"},
    {"ToolButton3", ""},
    {"ToolButton6", "clS"},
    {"ToolButton7", "clR"},
    {"stepwiseSeparator", ""},
    {"stepwiseButton", "stepwise"},
    {"practiceButton", "practice"},
};

// The leading separator is part of what the program adds: paneItemsInOrder starts from an empty
// menu and still expects it at index 0.
const std::vector<Item> paneItems = {
    separator,
    {"copyReport", "Копировать отчёт"},
    {"copyLatex", "Копировать как LaTeX"},
    {"copyResultTable", "Копировать результат как таблицу"},
    {"copyResultNumbers", "Копировать результат как числа"},
    {"copyChain", "Копировать мой ход решения"},
};

// Joins the shortcuts in the order the action holds them, so swapping the first key with a second
// one is noticed. Portable text does not depend on the platform or its language: editRedo gives
// "Ctrl+Shift+Z; Ctrl+Y".
QString keysOf(const QAction* action) {
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts())
        keys << key.toString(QKeySequence::PortableText);
    return keys.join(QStringLiteral("; "));
}

// Compares a menu's actions with the expected rows one by one. A failed check returns only from
// this helper, not from the test that called it, so a caller that must not go on has to ask
// QTest::currentTestFailed() itself.
void compareItems(const QList<QAction*>& items, const std::vector<Item>& expected,
                  const QString& where) {
    // Must come before the loop, which indexes expected by the positions of items. The cast is
    // there because QCOMPARE wants both sides to be of one type.
    QCOMPARE(items.size(), qsizetype(expected.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& want = expected[size_t(i)];
        const QAction* item = items[i];
        // Tells where a failure is, since the macros would otherwise name only a line shared by
        // the menus: the first item of "N4" gives "N4 / 0 openMatrix", the separator at index 3
        // gives "N4 / 3 ".
        const QString at = where + " / " + QString::number(i) + " " + want.name;
        QVERIFY2(item->objectName() == QLatin1String(want.name), qPrintable(at));
        QVERIFY2(item->isSeparator() == (*want.name == '\0'), qPrintable(at));
        // For an item that opens a submenu the title of that submenu is taken as its caption;
        // other items are read by their own text.
        const QString caption = item->menu() ? item->menu()->title() : item->text();
        QVERIFY2(caption == QString::fromUtf8(want.caption), qPrintable(at + ": " + caption));
        QVERIFY2(keysOf(item) == QLatin1String(want.keys), qPrintable(at + ": " + keysOf(item)));
    }
}

// A table of the kinds the window's own lacks today: a submenu of radio items kept in
// the settings, in two groups.
constexpr ActionRow sampleRows[] = {
    {.name = "alpha",
     .caption = "Альфа",
     .letter = "А",
     .keys = "Ctrl+1",
     .menu = Menu::calc,
     .place = 100,
     .offDuringRun = true},
    {.name = "methodItem",
     .caption = "Метод",
     .letter = "М",
     .menu = Menu::calc,
     .place = 200,
     .submenu = "methodMenu"},
    {.name = "classic",
     .caption = "прямой и обратный ход",
     .letter = "п",
     .menu = Menu::calc,
     .place = 100,
     .settingsKey = "test/method",
     .checkedByDefault = true,
     .settingsValue = "classic",
     .inside = "methodItem"},
    {.name = "gauss",
     .caption = "метод Гаусса",
     .letter = "Г",
     .menu = Menu::calc,
     .place = 110,
     .settingsKey = "test/method",
     .settingsValue = "gauss",
     .inside = "methodItem"},
    {.name = "jordan",
     .caption = "метод Жордана–Гаусса",
     .letter = "Ж",
     .menu = Menu::calc,
     .place = 200,
     .settingsKey = "test/method",
     .settingsValue = "jordan",
     .inside = "methodItem"},
};
// A single menu is enough, because the rows of sampleRows are put in Menu::calc;
// submenusAndRadioGroups relies on this when it expects exactly one menu in the bar.
constexpr MenuRow sampleMenus[] = {{Menu::calc, "calcMenu", "Расчёты", "Р"}};

} // namespace

// The tests from menuBarInOrder to everyRowIsBuiltAndHandled read the program's real window, which
// WindowSuite supplies. The last two build WindowActions over bare QMainWindow objects from
// sampleRows and sampleMenus, so changes to the program's own table do not disturb them.
class TestActions : public WindowSuite {
    Q_OBJECT

private slots:
    void menuBarInOrder() {
        const QList<QAction*> menus = window->form2.menuBar()->actions();
        // Equal sizes make the indexing in the loop valid; an extra or lost menu stops the test
        // here.
        QCOMPARE(menus.size(), qsizetype(menuBar.size()));
        for (size_t m = 0; m < menuBar.size(); ++m) {
            QMenu* menu = menus[qsizetype(m)]->menu();
            // A bar entry without a menu gives null, and the lines below dereference it.
            QVERIFY(menu);
            QCOMPARE(menu->objectName(), QLatin1String(menuBar[m].name));
            QCOMPARE(menu->title(), QString::fromUtf8(menuBar[m].title));
            compareItems(menu->actions(), menuBar[m].items, QLatin1String(menuBar[m].name));
            // compareItems can only leave itself when it fails; without this the loop would go on
            // and bury the first difference under later ones.
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A button has two names to check: the object name of the action behind it and that of the
    // widget the toolbar made for it. The button "go", for instance, must carry the action "GSV".
    void toolBarInOrder() {
        auto* bar = part<QToolBar>(window->form2, "ToolBar1");
        const QList<QAction*> items = bar->actions();
        QCOMPARE(items.size(), qsizetype(toolBar.size()));
        for (qsizetype i = 0; i < items.size(); ++i) {
            const auto& [widgetName, actionName] = toolBar[size_t(i)];
            // An empty action name marks a separator. In the toolbar, unlike in the menus,
            // separators have names, and the name sits on the action itself.
            if (*actionName == '\0') {
                QVERIFY2(items[i]->isSeparator(), widgetName);
                QCOMPARE(items[i]->objectName(), QLatin1String(widgetName));
            } else {
                QCOMPARE(items[i]->objectName(), QLatin1String(actionName));
                // The same action also sits in a menu, so the button can be found only through the
                // toolbar that created it.
                QCOMPARE(bar->widgetForAction(items[i])->objectName(), QLatin1String(widgetName));
            }
        }
    }

    // Each group is exclusive, its default chosen in a fresh settings folder.
    void radioGroupsInOrder() {
        for (const Group& group : groups) {
            auto* item = part<QAction>(window->form2, group.submenuItem);
            QVERIFY2(item->menu(), group.submenuItem);
            // The choices are copied into plain items so that the submenu goes through the same
            // comparison as the menus of the bar.
            std::vector<Item> items;
            for (const Choice& choice : group.choices)
                items.push_back(choice.item);
            // The group's choices must be the whole content of the submenu, with no separator
            // between them.
            compareItems(item->menu()->actions(), items, QLatin1String(group.submenuItem));
            for (const Choice& choice : group.choices) {
                auto* action = part<QAction>(window->form2, choice.item.name);
                // The group pointer is tested before it is used, so an action without a group
                // fails with its name instead of crashing the test.
                QVERIFY2(action->isCheckable() && action->actionGroup() &&
                             action->actionGroup()->isExclusive(),
                         choice.item.name);
                // Compares addresses, not contents: it is true only for the first element. The
                // loop variable has to stay a reference, as a copy would have an address of its
                // own and never match.
                QCOMPARE(action->isChecked(), &choice == &group.choices.front());
            }
            // Asks by settings key and expects the kept text, not the object name: "calc/method"
            // gives "classic", while the action is called "methodClassic".
            QCOMPARE(window->form2.windowActions().chosen(group.key),
                     QLatin1String(group.choices.front().kept));
        }
    }

    // The program's items of the pane's context menu, after Qt's own.
    void paneItemsInOrder() {
        // An empty menu stands in for the one Qt fills for the pane, so whatever it holds
        // afterwards came from addPaneItems.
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
        // An empty list means that no item is left without a handler; offDuringRunAndHandlers
        // shows a row without one being reported.
        QCOMPARE(window->form2.windowActions().unhandled(), QStringList());
        QSet<QString> names;
        for (const ActionRow& row : actionTable()) {
            // Checked before the insertion, otherwise a row would collide with itself.
            QVERIFY2(!names.contains(row.name), row.name);
            names.insert(row.name);
            QVERIFY2(row.menu != Menu::none, row.name);
            // Exactly one: zero means that the row was never built, two that a lookup by this name
            // would be ambiguous.
            QCOMPARE(window->form2.findChildren<QAction*>(row.name).size(), 1);
        }
    }

    // A submenu holds the rows inside it, grouped by place; a radio group keeps the
    // chosen value, and a value the group does not know chooses its default.
    void submenusAndRadioGroups() {
        // A failed check leaves the test before the removal at its end, so the key is also cleared
        // here; a leftover "gauss" would spoil the check of the default below.
        programSettings().remove(QStringLiteral("test/method"));
        // Declared before the three windows and therefore destroyed after them, which matters
        // because the lambda hands it on to the WindowActions of each.
        RecordingPrompts prompts;
        auto build = [&prompts](QMainWindow& w) {
            return new WindowActions(w, prompts, sampleRows, sampleMenus);
        };
        QMainWindow first;
        WindowActions* actions = build(first);
        const QList<QAction*> menus = first.menuBar()->actions();
        QCOMPARE(menus.size(), qsizetype(1));
        QCOMPARE(menus[0]->menu()->title(), QString::fromUtf8("&Расчёты"));
        // alpha has place 100 and methodItem 200, and a separator is expected between them.
        compareItems(menus[0]->menu()->actions(),
                     {{"alpha", "&Альфа", "Ctrl+1"}, separator, {"methodItem", "&Метод"}},
                     QStringLiteral("calcMenu"));
        QMenu* method = actions->submenu("methodItem");
        QCOMPARE(method->objectName(), QStringLiteral("methodMenu"));
        // classic at place 100 and gauss at 110 stay together, while jordan at 200 is set off by a
        // separator. The separator only divides the view: the three still share one settings key
        // and so one choice.
        compareItems(method->actions(),
                     {{"classic", "&прямой и обратный ход"},
                      {"gauss", "метод &Гаусса"},
                      separator,
                      {"jordan", "метод &Жордана–Гаусса"}},
                     QStringLiteral("methodMenu"));
        // Nothing is stored under the key yet, so checkedByDefault decides.
        QVERIFY(actions->action("classic")->isChecked());
        // Triggering, unlike setChecked, goes the way of a user's click. It must do three things:
        // check gauss, uncheck classic and write "gauss" to the settings.
        actions->action("gauss")->trigger();
        QVERIFY(actions->action("gauss")->isChecked());
        QVERIFY(!actions->action("classic")->isChecked());
        QCOMPARE(programSettings().value("test/method").toString(), QStringLiteral("gauss"));

        // A second window built from the same tables has only the settings to learn the choice
        // from, so this shows that it is read back on construction.
        QMainWindow second;
        QVERIFY(build(second)->action("gauss")->isChecked());
        // No row has this settingsValue. The window built next must fall back to classic and not
        // end up with nothing checked.
        programSettings().setValue("test/method", "bogus");
        QMainWindow third;
        WindowActions* fresh = build(third);
        QVERIFY(fresh->action("classic")->isChecked());
        QVERIFY(!fresh->action("gauss")->isChecked());
        programSettings().remove(QStringLiteral("test/method"));
    }

    // A row off during a run is off while it lasts and does nothing even if something
    // turns it on meanwhile; it is on again afterwards. A row without a handler is named.
    void offDuringRunAndHandlers() {
        RecordingPrompts prompts;
        QMainWindow w;
        auto* actions = new WindowActions(w, prompts, sampleRows, sampleMenus);
        // Only alpha is named, although no handler was given for the others either: the radio rows
        // and the row that opens a submenu do not count as unhandled.
        QCOMPARE(actions->unhandled(), QStringList{QStringLiteral("alpha")});
        int chosen = 0;
        actions->on("alpha", [&chosen] { ++chosen; });
        QCOMPARE(actions->unhandled(), QStringList());
        QAction* alpha = actions->action("alpha");
        alpha->trigger();
        QCOMPARE(chosen, 1);
        actions->setRunning(true);
        QVERIFY(!alpha->isEnabled());
        // Qt itself ignores trigger() on a disabled action. Enabling it again lets the trigger
        // through, so the unchanged count proves that the run itself is checked at the moment of
        // the call.
        alpha->setEnabled(true);
        alpha->trigger();
        QCOMPARE(chosen, 1);
        actions->setRunning(false);
        QVERIFY(alpha->isEnabled());
        alpha->trigger();
        // One call before the run, none during it and one after it.
        QCOMPARE(chosen, 2);
        // A handler's failure is shown, not thrown into Qt.
        actions->on("alpha", [] { throw std::runtime_error("broken"); });
        // The exception must be caught on the way out of the handler and turned into one recorded
        // box; if it escaped, it would pass through Qt's signal code and end the test.
        alpha->trigger();
        QCOMPARE(prompts.boxes.size(), size_t(1));
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestActions)
#include "tst_actions.moc"
