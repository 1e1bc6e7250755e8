// The window's parts as the user finds them: layout, menus, toolbar, hints, tooltips,
// the about and help boxes, the status bar, the dimension dialog opened from the menu.
#include "tests/ui/support.h"

#include "ui/Form.h"
#include "ui/izmRazm.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <memory>
#include <utility>
#include <vector>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Works on the window WindowSuite supplies: form2 is the main window, form1 the dimension dialog,
// and prompts records message boxes in place of showing them.
class TestChrome : public WindowSuite {
    Q_OBJECT

private slots:
    void startsWithItsDefaultLayout() {
        QCOMPARE(window->form2.windowTitle(), QString::fromUtf8("Korvalen v 1.0"));
        QCOMPARE(window->grid()->rowCount(), 10);
        QCOMPARE(window->grid()->columnCount(), 10);
        // Row and column numbers are shown until "Вид" hides them (tst_whereami).
        QVERIFY(!window->grid()->horizontalHeader()->isHidden());
        QVERIFY(!window->grid()->verticalHeader()->isHidden());
        // An empty pane counts as one empty line, not as an empty list.
        QCOMPARE(window->form2.resultLines(), QStringList{QString()});
        QCOMPARE(window->pane()->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(window->pane()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(window->pane()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The result can be edited by hand, so other code must not take the pane's text to be
        // exactly what a reduction wrote.
        QVERIFY(!window->pane()->isReadOnly());
        auto* splitter = window->form2.findChild<QSplitter*>("Splitter1");
        QVERIFY(splitter);
        // The order of the two fixes the layout: the grid comes first and the result pane second.
        QCOMPARE(splitter->widget(0), window->grid());
        QCOMPARE(splitter->widget(1), window->pane());
        // The grid has the focus, its first cell open for typing.
        QVERIFY(window->grid()->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(cellEditor(window->grid()));
        QVERIFY(!window->form2.windowIcon().isNull());
    }

    void statusBarAtTheBottom() {
        // Looked up by name first, because QMainWindow::statusBar() creates a bar when there is
        // none and so could never show that it was missing.
        auto* bar = window->form2.findChild<QStatusBar*>("StatusBar1");
        QVERIFY(bar);
        QCOMPARE(window->form2.statusBar(), bar);
        QVERIFY(bar->isVisible());
        QVERIFY(bar->currentMessage().isEmpty());
        // Below the grid and the pane, across the whole window.
        auto* splitter = window->form2.findChild<QSplitter*>("Splitter1");
        // QRect::bottom() is top + height - 1, the last row of pixels inside, so a bar lying
        // directly under the splitter starts one greater.
        QVERIFY(bar->geometry().top() >= splitter->geometry().bottom());
        QCOMPARE(bar->width(), window->form2.width());
    }

    // Checks names and captions as they are read, without the '&', together with icons and
    // shortcuts; the underlined letters do not matter here.
    void menus() {
        struct Item {
            const char* menu;
            const char* menuCaption;
            std::vector<std::pair<const char*, const char*>> items; // action, caption
        };
        // Captions are UTF-8 text without '&'. Separators are listed too, since the item counts
        // are compared.
        const std::vector<Item> expected = {
            // A separator is an item with no name.
            {"N4",
             "Файл",
             {{"openMatrix", "Открыть матрицу…"},
              {"recentMatricesItem", "Недавние матрицы"},
              {"saveMatrix", "Сохранить матрицу…"},
              {"", ""},
              {"Save", "Сохранить"},
              {"exportPdf", "Экспорт в PDF…"},
              {"exportLatex", "Экспорт в LaTeX…"},
              {"exportXlsx", "Экспорт в Excel (.xlsx)…"},
              {"", ""},
              {"variants", "Варианты для контрольной…"},
              {"", ""},
              {"preview", "Предварительный просмотр"},
              {"print", "Печать"},
              {"", ""},
              {"exit", "Выход"}}},
            {"menuEdit",
             "Правка",
             {{"editUndo", "Отменить"},
              {"editRedo", "Повторить"},
              {"", ""}, // separator
              {"editCut", "Вырезать"},
              {"editCopy", "Копировать"},
              {"editPaste", "Вставить"},
              {"editDelete", "Удалить"}}},
            {"N5",
             "Расчёты",
             {{"GSV", "Привести к ГСВ"},
              {"changeDim", "Размерность"},
              {"", ""},
              {"inverse", "Обратная матрица"},
              {"determinant", "Определитель"},
              {"cramer", "Метод Крамера"},
              {"", ""},
              {"methodItem", "Метод"},
              {"pivotItem", "Ведущий элемент"},
              {"", ""},
              {"practice", "Решаю сам"},
              {"checkSolution", "Проверить решение…"}}},
            {"viewMenu",
             "Вид",
             {{"showOperations", "Показывать операции"},
              {"stepwise", "Пошагово"},
              {"", ""},
              {"rightSide", "Последний столбец — правая часть"},
              {"homogeneous", "Однородная система"},
              {"", ""},
              {"monospace", "Моноширинный шрифт"},
              {"rowColumnNumbers", "Номера строк и столбцов"},
              {"noBound", "Без ограничения величины чисел"},
              {"restoreMatrix", "Восстанавливать матрицу при запуске"},
              {"", ""},
              {"zoomIn", "Крупнее"},
              {"zoomOut", "Мельче"},
              {"zoomReset", "Обычный размер"},
              {"projector", "Крупный шрифт для проектора"}}},
            {"N11", "Очистка", {{"clS", "очистить ввод"}, {"clR", "очистить результат"}}},
            {"N6",
             "Справка",
             {{"help", "Справка"}, {"manual", "Руководство"}, {"about", "О программе"}}},
        };
        // Found by its object name, then walked from left to right through its actions.
        auto* bar = window->form2.findChild<QMenuBar*>("MainMenu1");
        QVERIFY(bar);
        const QList<QAction*> menus = bar->actions();
        // Guards the indexing below; the same is done for the items of each menu.
        QCOMPARE(menus.size(), qsizetype(expected.size()));
        for (size_t m = 0; m < expected.size(); ++m) {
            QMenu* menu = menus[m]->menu();
            QVERIFY(menu);
            // The names are plain ASCII, so they convert directly, while the Cyrillic captions go
            // through fromUtf8.
            QCOMPARE(menu->objectName(), QString(expected[m].menu));
            // The captions as the user reads them; the '&' only underlines a letter.
            QCOMPARE(QString(menu->title()).remove('&'),
                     QString::fromUtf8(expected[m].menuCaption));
            const QList<QAction*> items = menu->actions();
            QCOMPARE(items.size(), qsizetype(expected[m].items.size()));
            for (qsizetype i = 0; i < items.size(); ++i) {
                QCOMPARE(items[i]->objectName(), QString(expected[m].items[size_t(i)].first));
                // remove() changes the string it is called on, so it works on a copy: "&Открыть
                // матрицу…" is compared as "Открыть матрицу…" and the action keeps its letter.
                QCOMPARE(QString(items[i]->text()).remove('&'),
                         QString::fromUtf8(expected[m].items[size_t(i)].second));
                // Ties the two properties together in both directions: an item without a name must
                // be a separator, and a separator must not have a name.
                QCOMPARE(items[i]->isSeparator(), items[i]->objectName().isEmpty());
                // The icons belong to the toolbar. An action shared with it has to switch its icon
                // off in the menu, or the menu would show it as well.
                QVERIFY(items[i]->isSeparator() || !items[i]->isIconVisibleInMenu());
            }
        }
        // shortcut() returns only the first of the keys. Enter is the key of the number pad and
        // Return the main one, two different keys in Qt, so the second is checked separately.
        QCOMPARE(part<QAction>(window->form2, "GSV")->shortcut().toString(),
                 QStringLiteral("Ctrl+Enter"));
        QVERIFY(part<QAction>(window->form2, "GSV")
                    ->shortcuts()
                    .contains(QKeySequence(Qt::CTRL | Qt::Key_Return)));
        // The usual keys of saving, printing, ending and help (F1: the manual); none elsewhere.
        const QMap<QString, QKeySequence> keys = {{"Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
                                                  {"print", QKeySequence(Qt::CTRL | Qt::Key_P)},
                                                  {"exit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
                                                  {"manual", QKeySequence(Qt::Key_F1)}};
        for (const char* name :
             {"changeDim", "Save", "print", "exit", "about", "help", "manual", "clS", "clR"}) {
            QAction* a = part<QAction>(window->form2, name);
            // Tests contains() first and yields an empty list for a missing name; for "Save" the
            // list holds just Ctrl+S, so an extra second key fails too.
            const QList<QKeySequence> expectedKeys = keys.contains(a->objectName())
                                                         ? QList{keys[a->objectName()]}
                                                         : QList<QKeySequence>{};
            QVERIFY2(a->shortcuts() == expectedKeys, qPrintable(a->objectName()));
        }
    }

    // Qt Test runs actionHints once for each row below. The column names and types must agree with
    // its QFETCH lines, or the fetch fails at run time.
    void actionHints_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("hint");
        // Says whether the action has an icon at all; the three rows with false are for actions
        // that have no toolbar button.
        QTest::addColumn<bool>("hasIcon");
        QTest::newRow("changeDim") << "changeDim"
                                   << "изменение размерности матрицы" << true;
        QTest::newRow("GSV") << "GSV"
                             << "привести к главному ступенчатому виду" << true;
        QTest::newRow("Save") << "Save"
                              << "сохранить результат в файл" << true;
        QTest::newRow("print") << "print"
                               << "печать результата" << true;
        QTest::newRow("exit") << "exit"
                              << "выход" << false;
        QTest::newRow("about") << "about"
                               << "о программе" << false;
        QTest::newRow("help") << "help"
                              << "справка" << false;
        QTest::newRow("clS") << "clS"
                             << "очистить исходную матрицу" << true;
        QTest::newRow("clR") << "clR"
                             << "очистить окно результата" << true;
    }
    void actionHints() {
        QFETCH(QString, action);
        QFETCH(QString, hint);
        QFETCH(bool, hasIcon);
        auto* a = window->form2.findChild<QAction*>(action);
        QVERIFY(a);
        QCOMPARE(a->toolTip(), hint);
        // Compared in both directions, so an icon added to "exit" fails just as one lost from
        // "print" does.
        QCOMPARE(!a->icon().isNull(), hasIcon);
        QVERIFY(a->isEnabled());
    }

    void toolbar() {
        auto* bar = window->form2.findChild<QToolBar*>("ToolBar1");
        QVERIFY(bar);
        const QList<QAction*> actions = bar->actions();
        // The toolbar's separators have names of their own, so one list of names fixes the
        // position of buttons and separators alike.
        const QStringList expected = {
            "Save", "print", "ToolButton5",       "GSV",      "changeDim", "ToolButton3",
            "clS",  "clR",   "stepwiseSeparator", "stepwise", "practice"};
        QStringList names;
        for (QAction* a : actions)
            names << a->objectName();
        QCOMPARE(names, expected);
        // The names alone do not prove the kind of an action, so the three places are also asked
        // whether they are separators.
        QVERIFY(actions[2]->isSeparator());
        QVERIFY(actions[5]->isSeparator());
        QVERIFY(actions[8]->isSeparator());
        // Runs parallel to expected, with an empty text where a separator stands; a new toolbar
        // item has to be added to both lists at the same index.
        const QStringList buttons = {"ToolButton1",
                                     "ToolButton2",
                                     "",
                                     "go",
                                     "ToolButton4",
                                     "",
                                     "ToolButton6",
                                     "ToolButton7",
                                     "",
                                     "stepwiseButton",
                                     "practiceButton"};
        for (int i = 0; i < actions.size(); ++i)
            if (!buttons[i].isEmpty()) {
                // The cast gives null if the widget is not a QToolButton, which the next line
                // catches.
                auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(actions[i]));
                QVERIFY(button);
                QCOMPARE(button->objectName(), buttons[i]);
                QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            }
    }

    // An empty tip means that no tooltip may appear. That is the case for the Save button,
    // although actionHints finds a hint on its action, so the hint and what the button shows have
    // to be checked apart.
    void toolTips_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tip");
        QTest::newRow("Save shows none") << "ToolButton1"
                                         << "";
        QTest::newRow("print") << "ToolButton2"
                               << "печать результата";
        QTest::newRow("GSV") << "go"
                             << "привести к главному ступенчатому виду";
        QTest::newRow("changeDim") << "ToolButton4"
                                   << "изменение размерности матрицы";
        QTest::newRow("clS") << "ToolButton6"
                             << "очистить исходную матрицу";
        QTest::newRow("clR") << "ToolButton7"
                             << "очистить окно результата";
    }
    void toolTips() {
        QFETCH(QString, button);
        QFETCH(QString, tip);
        auto* widget = window->form2.findChild<QToolButton*>(button);
        QVERIFY(widget);
        // The tooltip is shared by the whole application and may still be there from the previous
        // row, so it is hidden and seen to be gone before the new one is asked for.
        QToolTip::hideText();
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), waitLimitMs);
        // The middle of the button, given both in its own and in screen coordinates, as the event
        // needs the two.
        QPoint at(widget->width() / 2, widget->height() / 2);
        QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
        // Sends the request Qt would make after the mouse has rested on the button, so the test
        // does not depend on the pointer or the delay. It is delivered before the call returns.
        QApplication::sendEvent(widget, &event);
        if (tip.isEmpty()) {
            QVERIFY(!QToolTip::isVisible());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), waitLimitMs);
            QCOMPARE(QToolTip::text(), tip);
        }
        QToolTip::hideText();
    }

    // Gives the whole title but only the first line and the number of lines; the blanks at the
    // start and end of a first line are part of the expected text.
    void aboutAndHelpBoxes_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<int>("lineCount");
        QTest::newRow("about") << "about"
                               << "О программе"
                               << "               Korvalen" << 4;
        QTest::newRow("help") << "help"
                              << "Справка"
                              << "вы можете использовать обыкновенные и десятичные дроби " << 3;
    }
    void aboutAndHelpBoxes() {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, firstLine);
        QFETCH(int, lineCount);
        window->form2.findChild<QAction*>(action)->trigger();
        // The box is recorded by the prompts and not opened, so trigger() returns without anyone
        // having to close a dialog; exactly one must have been asked for.
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].title, title);
        QCOMPARE(window->prompts.boxes[0].icon, Prompts::Icon::None);
        const QStringList textLines = window->prompts.boxes[0].text.split('\n');
        // The count comes before the first line is read, so a changed text fails on its length
        // first.
        QCOMPARE(textLines.size(), lineCount);
        QCOMPARE(textLines[0], firstLine);
        // Only the help text is compared to its end; for "about" the lines after the first are
        // merely counted.
        if (action == "help")
            QCOMPARE(textLines.mid(1),
                     lines({"например: 1/2 или 3,8 или 3,8/4,2", "ctrl+enter - приведение к ГСВ"}));
    }

    // Opens the dialog, uses the main window behind it for a whole reduction, then asks for the
    // dialog again while nothing here has closed it.
    void changeDimShowsTheDialogModeless() {
        QVERIFY(window->form1.isHidden());
        part<QAction>(window->form2, "changeDim")->trigger();
        QVERIFY(window->form1.isVisible());
        QVERIFY(!window->form1.isModal());
        // isModal() speaks for the dialog alone; this makes sure that no other modal window blocks
        // the main one either.
        QVERIFY(!QApplication::activeModalWidget());
        // The main window still works while the dialog is open.
        QVERIFY(window->type1234(false));
        part<QAction>(window->form2, "GSV")->trigger();
        // The reduction goes on after trigger() returns, so the lines may be counted only once it
        // has ended.
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->form2.resultLines().size(), 22);
        part<QAction>(window->form2, "changeDim")->trigger();
        // Choosing the item a second time must leave the dialog showing and not switch it off.
        QVERIFY(window->form1.isVisible());
    }
};

// Creates the QApplication and runs the slots in the order they are declared, the _data slots only
// as sources for their tests.
QTEST_MAIN(TestChrome)
#include "tst_chrome.moc"
