// Every character typed into the pane that the code page holds is saved as its own
// CP1251 byte: a no-break space stays 0xA0, it does not become a blank.
#include "tests/ui/support.h"

#include "ui/Form.h"

#include <QTemporaryDir>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

class TestSaveCharacters : public WindowSuite {
    Q_OBJECT

private:
    QTemporaryDir dir;

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void typedCharacterSavedAsItsByte_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("no-break space") << QString::fromUtf8("1\u00A0000")
                                        << QByteArray("1\xA0"
                                                      "000");
        QTest::newRow("two no-break spaces")
            << QString::fromUtf8("\u00A0x\u00A0") << QByteArray("\xA0x\xA0");
        QTest::newRow("soft hyphen") << QString::fromUtf8("a\u00ADb")
                                     << QByteArray("a\xAD"
                                                   "b");
        QTest::newRow("numero sign") << QString::fromUtf8("№5")
                                     << QByteArray("\xB9"
                                                   "5");
        QTest::newRow("euro sign") << QString::fromUtf8("5€") << QByteArray("5\x88");
        QTest::newRow("em dash") << QString::fromUtf8("a—b")
                                 << QByteArray("a\x97"
                                               "b");
        QTest::newRow("guillemets") << QString::fromUtf8("«x»") << QByteArray("\xABx\xBB");
        QTest::newRow("plain blank") << QStringLiteral("a b") << QByteArray("a b");
    }
    void typedCharacterSavedAsItsByte() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, saved);
        part<QAction>(window->form2, "clR")->trigger();
        window->pane()->setFocus();
        typeText(window->pane(), typed);
        const QString path = dir.filePath(QStringLiteral("chars.txt"));
        window->saveAs(path);
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(fileBytes(path), saved + "\r\n");
        // What the window reads as its lines keeps the character too.
        QCOMPARE(window->form2.resultLines(), QStringList{typed});
    }

    // Shift+Enter breaks the line inside one paragraph; the file gets a line end there.
    void lineBreakInsideAParagraphIsALineEnd() {
        part<QAction>(window->form2, "clR")->trigger();
        window->pane()->setFocus();
        typeText(window->pane(), QStringLiteral("ab"));
        QTest::keyClick(window->pane(), Qt::Key_Return, Qt::ShiftModifier);
        typeText(window->pane(), QStringLiteral("cd"));
        const QString path = dir.filePath(QStringLiteral("break.txt"));
        window->saveAs(path);
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(fileBytes(path), QByteArray("ab\r\ncd\r\n"));
    }
};

QTEST_MAIN(TestSaveCharacters)
#include "tst_saveCharacters.moc"
