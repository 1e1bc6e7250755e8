// Alt and a menu's letter with either keyboard layout: the Cyrillic key itself, and the
// Latin key in the same place (Alt+A for "Файл"), then an item's letter in the open menu.
#include "tests/ui/support.h"

#include "ui/keyboard/LatinAccelerators.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

class TestLatinAccelerators : public WindowSuite {
    Q_OBJECT

private:
    // Presses a key as the active layout gives it: the key code and the letter typed.
    static void press(QWidget* target, int key, const QString& text,
                      Qt::KeyboardModifiers modifiers) {
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key(key), text, modifiers);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key(key), text, modifiers);
    }
    static int cyrillicKey(QChar upper) { return upper.unicode(); }

private slots:
    void theTableIsTheStandardOne() {
        // Spot checks of the two rows people quote, and of the signs' keys.
        QCOMPARE(cyrillicOnKey(Qt::Key_A), QChar(u'Ф'));
        QCOMPARE(cyrillicOnKey(Qt::Key_Q), QChar(u'Й'));
        QCOMPARE(cyrillicOnKey(Qt::Key_M), QChar(u'Ь'));
        QCOMPARE(cyrillicOnKey(Qt::Key_BracketLeft), QChar(u'Х'));
        QCOMPARE(cyrillicOnKey(Qt::Key_Period), QChar(u'Ю'));
        QCOMPARE(cyrillicOnKey(Qt::Key_QuoteLeft), QChar(u'Ё'));
        QCOMPARE(cyrillicOnKey(Qt::Key_1), QChar());
        // 33 keys, 33 different letters.
        QSet<QChar> letters;
        for (int key = 0; key < 0x80; ++key)
            if (QChar c = cyrillicOnKey(key); !c.isNull())
                letters.insert(c);
        QCOMPARE(letters.size(), 33);
    }

    void altLetterOpensTheMenuAndChoosesTheItem_data() {
        QTest::addColumn<bool>("latin");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("menuKey");
        QTest::addColumn<int>("itemKey");
        QTest::addColumn<QString>("item");
        struct Row {
            const char* name;
            const char* menu;
            int menuKey;
            int itemKey;
            const char* item;
        };
        // The Latin keys under Ф, П, Р, В, О, С, and an item's letter of each menu.
        const Row rows[] = {
            {"Файл", "N4", Qt::Key_A, Qt::Key_J, "openMatrix"},
            {"Правка", "menuEdit", Qt::Key_G, Qt::Key_R, "editCopy"},
            {"Расчёты", "N5", Qt::Key_H, Qt::Key_H, "changeDim"},
            {"Вид", "viewMenu", Qt::Key_D, Qt::Key_Y, "rowColumnNumbers"},
            {"Очистка", "N11", Qt::Key_J, Qt::Key_D, "clS"},
            {"Справка", "N6", Qt::Key_C, Qt::Key_J, "about"},
        };
        for (const Row& r : rows)
            for (bool latin : {true, false})
                QTest::newRow(qPrintable(QString::fromUtf8(r.name) +
                                         (latin ? " (латиница)" : " (кириллица)")))
                    << latin << QString::fromLatin1(r.menu) << r.menuKey << r.itemKey
                    << QString::fromLatin1(r.item);
    }
    void altLetterOpensTheMenuAndChoosesTheItem() {
        QFETCH(bool, latin);
        QFETCH(QString, menu);
        QFETCH(int, menuKey);
        QFETCH(int, itemKey);
        QFETCH(QString, item);
        auto* opened = part<QMenu>(window->form2, qPrintable(menu));
        auto* chosen = part<QAction>(window->form2, qPrintable(item));
        QSignalSpy triggered(chosen, &QAction::triggered);
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "", true));
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor);
        const QChar menuLetter = cyrillicOnKey(menuKey);
        const QChar itemLetter = cyrillicOnKey(itemKey);
        if (latin)
            press(editor, menuKey, QString(QChar(menuKey).toLower()), Qt::AltModifier);
        else
            press(editor, cyrillicKey(menuLetter), QString(menuLetter.toLower()), Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([opened] { return opened->isVisible(); }, waitLimitMs));
        // Nothing was typed into the cell.
        QCOMPARE(window->grid()->item(0, 0) ? window->grid()->item(0, 0)->text() : QString(),
                 QString());
        if (latin)
            press(opened, itemKey, QString(QChar(itemKey).toLower()), Qt::NoModifier);
        else
            press(opened, cyrillicKey(itemLetter), QString(itemLetter.toLower()), Qt::NoModifier);
        QVERIFY(QTest::qWaitFor([&triggered] { return triggered.count() == 1; }, waitLimitMs));
        QVERIFY(!opened->isVisible());
        if (auto* dialog = window->form2.findChild<QWidget*>("Form1"))
            dialog->close();
    }

    // A Latin letter with Alt that stands for no menu stays the editor's.
    void anUnmappedAltKeyIsLeftAlone() {
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "", true));
        press(QApplication::focusWidget(), Qt::Key_Q, QStringLiteral("q"), Qt::AltModifier);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }
};

QTEST_MAIN(TestLatinAccelerators)
#include "tst_latinAccelerators.moc"
