// The keyboard: the usual shortcuts of saving, printing, ending and help, and the
// Alt-letter keys of the menus, pressed as a user presses them.
#include "tests/ui/support.h"

#include "ui/Actions.h"
#include "ui/Form.h"
#include "ui/Texts.h"
#include "ui/izmRazm.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTimer>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

// The letter (or digit) a caption's single '&' marks, upper case; a null character
// when there is none, or more than one, or it marks neither. "&&" is an '&' shown.
QChar markedLetter(const QString& caption) {
    QChar marked;
    int marks = 0;
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        ++marks;
        marked = caption.at(i + 1).toUpper();
    }
    return marks == 1 && marked.isLetterOrNumber() ? marked : QChar();
}

// Checks one menu's items, submenus included: each marks one letter, and no two
// items of a menu mark the same.
void checkMenuLetters(QMenu* menu) {
    QSet<QChar> seen;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString caption = action->menu() ? action->menu()->title() : action->text();
        const QChar letter = markedLetter(caption);
        QVERIFY2(!letter.isNull(), qPrintable(menu->title() + " / " + caption));
        QVERIFY2(!seen.contains(letter), qPrintable(menu->title() + " / " + caption));
        seen.insert(letter);
        if (action->menu()) {
            checkMenuLetters(action->menu());
            if (QTest::currentTestFailed())
                return;
        }
    }
}

// Alt and a letter as the keyboard sends it: the key of the letter, upper case.
void pressAlt(QWidget* target, QChar letter) {
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(letter.toUpper().unicode()),
                        QString(letter.toLower()), Qt::AltModifier);
}

// A letter typed into an open menu.
void typeLetter(QWidget* target, QChar letter) {
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(letter.toUpper().unicode()),
                        QString(letter.toLower()), Qt::NoModifier);
}

} // namespace

class TestShortcuts : public WindowSuite {
    Q_OBJECT

private slots:
    // The table itself: every item of a menu marks one letter of its own caption, and
    // the marked caption reads as the caption.
    void tableMarksOneLetterEach() {
        for (const ActionRow& row : actionTable()) {
            if (row.menu == Menu::pane)
                continue;
            const QString caption = QString::fromUtf8(row.caption);
            const QString text = markedCaption(caption, row.letter);
            QVERIFY2(!markedLetter(text).isNull(), row.name);
            QCOMPARE(QString(text).remove(QLatin1Char('&')), caption);
        }
        // An '&' of a caption shows as itself; the letter is the first of its kind.
        QCOMPARE(markedCaption("A&B", "B"), QStringLiteral("A&&&B"));
        QCOMPARE(markedCaption(QString::fromUtf8("Отменить «правка ячейки»"), "О"),
                 QString::fromUtf8("&Отменить «правка ячейки»"));
        QCOMPARE(markedCaption(QString::fromUtf8("Сохранить матрицу…"), "м"),
                 QString::fromUtf8("Сохранить &матрицу…"));
        QCOMPARE(markedCaption(QStringLiteral("Нет"), nullptr), QStringLiteral("Нет"));
    }

    // The undo items keep their letter as their captions follow the last change.
    void undoItemsKeepTheirLetter() {
        auto* undo = window->form2.findChild<QAction*>("editUndo");
        auto* redo = window->form2.findChild<QAction*>("editRedo");
        QVERIFY(undo && redo);
        QCOMPARE(markedLetter(undo->text()), QChar(u'О'));
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "5"));
        QTRY_VERIFY_WITH_TIMEOUT(undo->isEnabled(), waitLimitMs);
        QVERIFY2(undo->text().startsWith(QString::fromUtf8("&Отменить «")),
                 qPrintable(undo->text()));
        undo->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(redo->isEnabled(), waitLimitMs);
        QVERIFY2(redo->text().startsWith(QString::fromUtf8("&Повторить «")),
                 qPrintable(redo->text()));
        QCOMPARE(markedLetter(undo->text()), QChar(u'О'));
    }

    // Every menu and every item of the window marks a letter; none collide within a
    // menu, nor between the menus of the bar.
    void everyMenuItemHasItsOwnLetter() {
        QMenuBar* bar = window->form2.menuBar();
        QSet<QChar> menuLetters;
        for (QAction* action : bar->actions()) {
            QMenu* menu = action->menu();
            QVERIFY(menu);
            const QChar letter = markedLetter(menu->title());
            QVERIFY2(!letter.isNull(), qPrintable(menu->title()));
            QVERIFY2(!menuLetters.contains(letter), qPrintable(menu->title()));
            menuLetters.insert(letter);
            checkMenuLetters(menu);
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(part<QMenu>(window->form2, "N4")->title(), QString::fromUtf8("&Файл"));
        QCOMPARE(part<QAction>(window->form2, "Save")->text(), QString::fromUtf8("&Сохранить"));
        QCOMPARE(part<QAction>(window->form2, "clS")->text(), QString::fromUtf8("очистить &ввод"));
    }

    // Alt and the menu's letter opens it; the item's letter chooses the item.
    void altLettersChooseItems_data() {
        QTest::addColumn<QString>("menuLetter");
        QTest::addColumn<QString>("itemLetter");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Файл / Сохранить") << "Ф"
                                          << "С"
                                          << "save dialog";
        QTest::newRow("Файл / Печать") << "Ф"
                                       << "П"
                                       << "print dialog";
        QTest::newRow("Расчёты / Привести к ГСВ") << "Р"
                                                  << "П"
                                                  << "report";
        QTest::newRow("Расчёты / Размерность") << "Р"
                                               << "Р"
                                               << "dimension dialog";
        QTest::newRow("Очистка / очистить результат") << "О"
                                                      << "Р"
                                                      << "pane cleared";
        QTest::newRow("Справка / Справка") << "С"
                                           << "С"
                                           << "help box";
        QTest::newRow("Справка / О программе") << "С"
                                               << "О"
                                               << "about box";
    }
    void altLettersChooseItems() {
        QFETCH(QString, menuLetter);
        QFETCH(QString, itemLetter);
        QFETCH(QString, effect);
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "3"));
        pressAlt(&window->form2, menuLetter.at(0));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu*>(QApplication::activePopupWidget()),
                                 waitLimitMs);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        typeLetter(menu, itemLetter.at(0));
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), waitLimitMs);
        RecordingPrompts& prompts = window->prompts;
        if (effect == "save dialog" || effect == "print dialog") {
            QTRY_COMPARE_WITH_TIMEOUT(prompts.dialogsRun, 1, waitLimitMs);
        } else if (effect == "report") {
            QVERIFY(waitForReduction(window->form2));
            QTRY_VERIFY_WITH_TIMEOUT(window->form2.resultLines().size() > 1, waitLimitMs);
        } else if (effect == "dimension dialog") {
            QTRY_VERIFY_WITH_TIMEOUT(window->form1.isVisible(), waitLimitMs);
        } else if (effect == "pane cleared") {
            QTRY_VERIFY_WITH_TIMEOUT(window->form2.resultLines().isEmpty(), waitLimitMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(prompts.boxes.size(), size_t(1), waitLimitMs);
            QCOMPARE(prompts.boxes[0].title,
                     QString::fromUtf8(effect == "help box" ? texts::helpBoxCaption
                                                            : texts::aboutBoxCaption));
        }
        if (effect != "save dialog" && effect != "print dialog")
            QCOMPARE(prompts.dialogsRun, 0);
    }

    // The usual keys work from the grid's open cell editor and from the pane alike.
    void shortcuts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("fromPane");
        QTest::addColumn<QString>("effect");
        for (bool pane : {false, true}) {
            const char* where = pane ? "pane" : "cell editor";
            QTest::addRow("Ctrl+S, %s", where)
                << int(Qt::Key_S) << int(Qt::ControlModifier) << pane << "save dialog";
            QTest::addRow("Ctrl+P, %s", where)
                << int(Qt::Key_P) << int(Qt::ControlModifier) << pane << "print dialog";
            QTest::addRow("F1, %s", where) << int(Qt::Key_F1) << 0 << pane << "manual";
        }
    }
    void shortcuts() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, fromPane);
        QFETCH(QString, effect);
        QWidget* target = nullptr;
        if (fromPane) {
            window->pane()->setFocus();
            target = window->pane();
        } else {
            QVERIFY(typeIntoCell(window->grid(), 0, 0, "7", true));
            target = cellEditor(window->grid());
        }
        QVERIFY(target);
        QTRY_VERIFY_WITH_TIMEOUT(target->hasFocus(), waitLimitMs);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        RecordingPrompts& prompts = window->prompts;
        if (effect == "manual") {
            // F1 opens the manual's window; the "Справка" box is for its menu item.
            QWidget* manual = window->form2.findChild<QWidget*>("Manual");
            QVERIFY(manual);
            QTRY_VERIFY_WITH_TIMEOUT(manual->isVisible(), waitLimitMs);
            QVERIFY(prompts.boxes.empty());
            QCOMPARE(prompts.dialogsRun, 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(prompts.dialogsRun, 1, waitLimitMs);
            QVERIFY(prompts.boxes.empty());
        }
        // The typed text stays where it was typed.
        if (!fromPane)
            QCOMPARE(qobject_cast<QLineEdit*>(cellEditor(window->grid()))->text(),
                     QStringLiteral("7"));
    }

    // The menus show each item's shortcut beside its caption: Qt draws it from the
    // item's own shortcut, for the items of the menu bar's menus.
    void menusCarryTheShortcuts() {
        const QList<std::pair<QAction*, QString>> expected = {
            {part<QAction>(window->form2, "Save"), "Ctrl+S"},
            {part<QAction>(window->form2, "print"), "Ctrl+P"},
            {part<QAction>(window->form2, "exit"), "Ctrl+Q"},
            {part<QAction>(window->form2, "manual"), "F1"},
            {part<QAction>(window->form2, "GSV"), "Ctrl+Enter"},
        };
        for (const auto& [action, key] : expected) {
            QCOMPARE(action->shortcut().toString(), key);
            QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
            bool inMenu = false;
            for (QAction* m : window->form2.menuBar()->actions())
                inMenu = inMenu || m->menu()->actions().contains(action);
            QVERIFY2(inMenu, qPrintable(action->objectName()));
        }
    }

    // Last, since it runs the application's own message loop: Ctrl+Q ends it with 0.
    void ctrlQEndsTheProgram() {
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "1", true));
        bool timedOut = false;
        QTimer::singleShot(waitLimitMs, &window->form2, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        QTimer::singleShot(0, &window->form2, [this] {
            QTest::keyClick(cellEditor(window->grid()), Qt::Key_Q, Qt::ControlModifier);
        });
        const int code = QApplication::exec();
        QVERIFY(!timedOut);
        QCOMPARE(code, 0);
        QVERIFY(window->prompts.boxes.empty());
    }
};

QTEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
