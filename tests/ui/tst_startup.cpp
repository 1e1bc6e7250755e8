// Start-up and the application-level failure display, and the interface's texts.
#include "tests/ui/support.h"

#include "arith/compl.h"
#include "arith/exceptions.h"
#include "ui/Form.h"
#include "ui/Texts.h"
#include "ui/izmRazm.h"
#include "ui/program/Guarded.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <stdexcept>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Drives the two windows, the failure guard and the real message boxes from Qt Test slots, which
// run in the order they are declared. That order matters, because the first slot needs a process
// in which the constants are still unset. Slots ending in _data fill a table, and the slot of the
// same name then runs once per row. Most window tests type into the grid, trigger an action and
// wait for the reduction before they read the result lines or the boxes collected by
// RecordingPrompts. The systemPrompts() tests open real modal windows instead, so a timer has to
// answer them from inside the blocking call.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // Runs first, in a fresh process: the constants are set by the main window.
    void mainWindowSetsTheConstants() {
        // Holds only if nothing earlier in the process has set the constants. A slot placed above
        // this one that builds a TForm2 would make this check fail.
        QVERIFY(!korvalen::constantsReady());
        RecordingPrompts prompts;
        TForm2 form2(prompts, QStringLiteral(","));
        QVERIFY(korvalen::constantsReady());
        // form1 is built on form2, so it is declared after it and destroyed before it. The same
        // order is kept in endingTheProgram.
        TForm1 form1(form2);
        QCOMPARE(form1.findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("10"));
        QCOMPARE(form1.findChild<QLineEdit*>("Edit2")->text(), QStringLiteral("10"));
        // Building the dialog must not show it.
        QVERIFY(form1.isHidden());
        // A reduction right after start compares with the real 0 and 1.
        form2.show();
        QVERIFY(typeIntoCell(part<QTableWidget>(form2, "s"), 0, 0, "2"));
        part<QAction>(form2, "GSV")->trigger();
        // The output is read only after this wait, since the trigger alone does not promise a
        // finished reduction.
        QVERIFY(waitForReduction(form2));
        QVERIFY(prompts.boxes.empty());
        // Two leading lines, then four lines per block: the value padded to seven characters, an
        // empty line, dashes, an empty line. The entry 2 gives the block 2 and then, divided by
        // its pivot, the block 1, so 2 + 4 + 4 = 10 lines.
        QCOMPARE(form2.resultLines(),
                 lines({"", "******************************************************************",
                        "2      ", "", "---------", "", "1      ", "", "---------", ""}));
    }

    // kind selects the throw in failureDisplay(), so its numbers must stay in step with the switch
    // there. shown says whether a box is expected, and message is compared only when it is.
    void failureDisplay_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing fails") << 0 << false << "";
        QTest::newRow("silent abort") << 1 << false << "";
        QTest::newRow("general failure") << 2 << true << "ovfl";
        QTest::newRow("conversion error") << 3 << true << "'x' is not a valid integer value";
        QTest::newRow("standard library failure") << 4 << true << "vector too long";
        QTest::newRow("Russian message") << 5 << true << "сбой";
    }
    void failureDisplay() {
        QFETCH(int, kind);
        QFETCH(bool, shown);
        QFETCH(QString, message);
        RecordingPrompts prompts;
        bool ran = false;
        // guarded() has to catch what the lambda throws and turn it into its return value. An
        // exception that escaped would end this test before the checks below.
        bool ok = guarded(prompts, nullptr, [&] {
            ran = true;
            switch (kind) {
            case 1:
                throw korvalen::EAbort();
            case 2:
                throw korvalen::Exception("ovfl");
            case 3:
                throw korvalen::EConvertError("'x' is not a valid integer value");
            case 4:
                // This type comes from the standard library and not from korvalen, so the guard
                // must handle foreign exceptions too and show their text.
                throw std::length_error("vector too long");
            case 5:
                // The exception carries narrow text while the box holds a QString, so this row
                // also checks that Cyrillic survives the conversion.
                throw korvalen::Exception("сбой");
            default:
                break;
            }
        });
        QVERIFY(ran);
        // Only the run without a throw counts as success. A silent abort shows no box, yet still
        // returns false.
        QCOMPARE(ok, kind == 0);
        // Checked before boxes[0] is read: a failed QCOMPARE leaves the function, so the index
        // below is never out of range.
        QCOMPARE(prompts.boxes.size(), size_t(shown ? 1 : 0));
        if (shown) {
            QCOMPARE(prompts.boxes[0].text, message);
            QCOMPARE(prompts.boxes[0].icon, Prompts::Icon::Error);
            QCOMPARE(prompts.boxes[0].title, QCoreApplication::applicationName());
            // The comparison above would also pass if both names were empty, so the title is
            // checked for content separately.
            QVERIFY(!prompts.boxes[0].title.isEmpty());
        }
    }

    // A refused entry shows the command's one box; its silent abort shows nothing more,
    // and the window goes on working.
    void refusedEntryShowsOneBoxOnly() {
        RecordingPrompts prompts;
        TForm2 form2(prompts, QStringLiteral(","));
        form2.show();
        // A fraction with nothing after the slash cannot be read as a number, which makes the
        // command refuse the entry.
        QVERIFY(typeIntoCell(part<QTableWidget>(form2, "s"), 0, 0, "1/"));
        part<QAction>(form2, "GSV")->trigger();
        QVERIFY(waitForReduction(form2));
        QCOMPARE(prompts.boxes.size(), size_t(1));
        // Icon::None tells the command's own message from the guard's failure box, which carries
        // Icon::Error.
        QCOMPARE(prompts.boxes[0].icon, Prompts::Icon::None);
        // Two backspaces remove the two characters of "1/", then 1 is typed, leaving a valid cell.
        QVERIFY(typeIntoCell(part<QTableWidget>(form2, "s"), 0, 0, "\b\b1"));
        part<QAction>(form2, "GSV")->trigger();
        QVERIFY(waitForReduction(form2));
        // The recorder keeps its boxes across both runs, so a count still at 1 means the second
        // reduction added none.
        QCOMPARE(prompts.boxes.size(), size_t(1));
        // The entry 1 is already reduced, so there is one block: 2 leading lines + 4 = 6. Lines
        // left over from the refused run would raise the number.
        QCOMPARE(form2.resultLines().size(), 6);
    }

    // The real boxes behind the recorder: icon, title, text and the one OK button.
    void systemMessageBox_data() {
        // Both icon columns hold plain ints. The first is cast back to Prompts::Icon for the call,
        // the second is compared with the QMessageBox icon.
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("expectedIcon");
        QTest::newRow("message, platform's title")
            << int(Prompts::Icon::None) << "" << int(QMessageBox::NoIcon);
        QTest::newRow("failure, application's title")
            << int(Prompts::Icon::Error) << "korvalen" << int(QMessageBox::Critical);
    }
    void systemMessageBox() {
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(int, expectedIcon);
        const QString text = QString::fromUtf8("Неверный ввод");
        bool seen = false;
        QString seenTitle, seenText;
        int seenIcon = -1;
        QList<QAbstractButton*> buttons;
        QTimer inspector;
        // showMessage() blocks until the box is closed, so the box can only be examined by a timer
        // firing in the box's own event loop. The lambda writes to locals by reference, which
        // works because they are declared before the timer and outlive it.
        QObject::connect(&inspector, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The timer repeats every 10 ms: ticks before the box is up find nothing and return,
            // and ticks after the first reading are ignored.
            if (!box || seen)
                return;
            seen = true;
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenIcon = int(box->icon());
            // Only the number of buttons is used after the call. The pointers belong to the box
            // and must not be followed once it is gone.
            buttons = box->buttons();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->close();
        });
        inspector.start(10);
        // Never wait for a click that does not come.
        QTimer failsafe;
        // If the inspector never recognises a message box, this closes whatever modal window is
        // open after 5 seconds. The call then returns and the check of seen fails, where the test
        // would otherwise hang.
        failsafe.setSingleShot(true);
        QObject::connect(&failsafe, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        failsafe.start(5000);
        systemPrompts().showMessage(nullptr, title, text, Prompts::Icon(icon));
        QVERIFY(seen);
        QCOMPARE(seenTitle, title);
        QCOMPARE(seenText, text);
        QCOMPARE(seenIcon, expectedIcon);
        QCOMPARE(buttons.size(), qsizetype(1));
    }

    void systemDialogRun_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }
    void systemDialogRun() {
        QFETCH(bool, accept);
        QDialog dialog;
        // A zero timer fires only when events are processed, so the answer arrives inside
        // runDialog()'s loop and not before the dialog is running.
        QTimer::singleShot(0, &dialog, [&] { accept ? dialog.accept() : dialog.reject(); });
        QCOMPARE(systemPrompts().runDialog(dialog), accept);
    }

    // Each text beside its UTF-8 bytes, one group per character: the bytes are checked
    // on their own, so a change of the source file's encoding cannot pass unseen.
    void textsAreByteExact_data() {
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // fromHex skips the spaces, so the grouping is for the reader only. For example, d0a4
        // becomes the two bytes D0 A4, the letter Ф, while an ASCII character such as a space
        // takes one byte, 20.
        auto row = [](const char* name, const char* actual, const char* text, const char* bytes) {
            QTest::newRow(name) << QByteArray(actual) << QString::fromUtf8(text)
                                << QByteArray::fromHex(bytes);
        };
        row("windowCaption", texts::windowCaption, "Korvalen v 1.0",
            "4b 6f 72 76 61 6c 65 6e 20 76 20 31 2e 30");
        row("menuFile", texts::menuFile, "Файл", "d0a4 d0b0 d0b9 d0bb");
        row("menuCalc", texts::menuCalc, "Расчёты", "d0a0 d0b0 d181 d187 d191 d182 d18b");
        row("menuClear", texts::menuClear, "Очистка", "d09e d187 d0b8 d181 d182 d0ba d0b0");
        row("menuHelp", texts::menuHelp, "Справка", "d0a1 d0bf d180 d0b0 d0b2 d0ba d0b0");
        row("changeDimCaption", texts::changeDimCaption, "Размерность",
            "d0a0 d0b0 d0b7 d0bc d0b5 d180 d0bd d0be d181 d182 d18c");
        row("changeDimHint", texts::changeDimHint, "изменение размерности матрицы",
            "d0b8 d0b7 d0bc d0b5 d0bd d0b5 d0bd d0b8 d0b5 20 d180 d0b0 d0b7 d0bc d0b5 "
            "d180 d0bd d0be d181 d182 d0b8 20 d0bc d0b0 d182 d180 d0b8 d186 d18b");
        row("gsvCaption", texts::gsvCaption, "Привести к ГСВ",
            "d09f d180 d0b8 d0b2 d0b5 d181 d182 d0b8 20 d0ba 20 d093 d0a1 d092");
        row("gsvHint", texts::gsvHint, "привести к главному ступенчатому виду",
            "d0bf d180 d0b8 d0b2 d0b5 d181 d182 d0b8 20 d0ba 20 d0b3 d0bb d0b0 d0b2 "
            "d0bd d0be d0bc d183 20 d181 d182 d183 d0bf d0b5 d0bd d187 d0b0 d182 d0be "
            "d0bc d183 20 d0b2 d0b8 d0b4 d183");
        row("saveCaption", texts::saveCaption, "Сохранить",
            "d0a1 d0be d185 d180 d0b0 d0bd d0b8 d182 d18c");
        row("saveHint", texts::saveHint, "сохранить результат в файл",
            "d181 d0be d185 d180 d0b0 d0bd d0b8 d182 d18c 20 d180 d0b5 d0b7 d183 d0bb "
            "d18c d182 d0b0 d182 20 d0b2 20 d184 d0b0 d0b9 d0bb");
        row("printCaption", texts::printCaption, "Печать", "d09f d0b5 d187 d0b0 d182 d18c");
        row("printHint", texts::printHint, "печать результата",
            "d0bf d0b5 d187 d0b0 d182 d18c 20 d180 d0b5 d0b7 d183 d0bb d18c d182 d0b0 "
            "d182 d0b0");
        row("exitCaption", texts::exitCaption, "Выход", "d092 d18b d185 d0be d0b4");
        row("exitHint", texts::exitHint, "выход", "d0b2 d18b d185 d0be d0b4");
        row("aboutCaption", texts::aboutCaption, "О программе",
            "d09e 20 d0bf d180 d0be d0b3 d180 d0b0 d0bc d0bc d0b5");
        row("aboutHint", texts::aboutHint, "о программе",
            "d0be 20 d0bf d180 d0be d0b3 d180 d0b0 d0bc d0bc d0b5");
        row("helpCaption", texts::helpCaption, "Справка", "d0a1 d0bf d180 d0b0 d0b2 d0ba d0b0");
        row("helpHint", texts::helpHint, "справка", "d181 d0bf d180 d0b0 d0b2 d0ba d0b0");
        row("clSCaption", texts::clSCaption, "очистить ввод",
            "d0be d187 d0b8 d181 d182 d0b8 d182 d18c 20 d0b2 d0b2 d0be d0b4");
        row("clSHint", texts::clSHint, "очистить исходную матрицу",
            "d0be d187 d0b8 d181 d182 d0b8 d182 d18c 20 d0b8 d181 d185 d0be d0b4 d0bd "
            "d183 d18e 20 d0bc d0b0 d182 d180 d0b8 d186 d183");
        row("clRCaption", texts::clRCaption, "очистить результат",
            "d0be d187 d0b8 d181 d182 d0b8 d182 d18c 20 d180 d0b5 d0b7 d183 d0bb d18c "
            "d182 d0b0 d182");
        row("clRHint", texts::clRHint, "очистить окно результата",
            "d0be d187 d0b8 d181 d182 d0b8 d182 d18c 20 d0be d0ba d0bd d0be 20 d180 "
            "d0b5 d0b7 d183 d0bb d18c d182 d0b0 d182 d0b0");
        row("saveSuffix", texts::saveSuffix, "txt", "74 78 74");
        row("filterText", texts::filterText, "текстовый (*.txt)",
            "d182 d0b5 d0ba d181 d182 d0be d0b2 d18b d0b9 20 28 2a 2e 74 78 74 29");
        row("printJobTitle", texts::printJobTitle, "Korvalen", "4b 6f 72 76 61 6c 65 6e");
        row("aboutBoxCaption", texts::aboutBoxCaption, "О программе",
            "d09e 20 d0bf d180 d0be d0b3 d180 d0b0 d0bc d0bc d0b5");
        row("helpBoxCaption", texts::helpBoxCaption, "Справка",
            "d0a1 d0bf d180 d0b0 d0b2 d0ba d0b0");
        // The line breaks are part of the text and appear as 0a in the bytes. The first is
        // preceded by 20, because that line ends in a space.
        row("helpBoxText", texts::helpBoxText,
            "вы можете использовать обыкновенные и десятичные дроби \n"
            "например: 1/2 или 3,8 или 3,8/4,2\n"
            "ctrl+enter - приведение к ГСВ",
            "d0b2 d18b 20 d0bc d0be d0b6 d0b5 d182 d0b5 20 d0b8 d181 d0bf d0be d0bb "
            "d18c d0b7 d0be d0b2 d0b0 d182 d18c 20 d0be d0b1 d18b d0ba d0bd d0be d0b2 "
            "d0b5 d0bd d0bd d18b d0b5 20 d0b8 20 d0b4 d0b5 d181 d18f d182 d0b8 d187 "
            "d0bd d18b d0b5 20 d0b4 d180 d0be d0b1 d0b8 20 0a d0bd d0b0 d0bf d180 "
            "d0b8 d0bc d0b5 d180 3a 20 31 2f 32 20 d0b8 d0bb d0b8 20 33 2c 38 20 d0b8 "
            "d0bb d0b8 20 33 2c 38 2f 34 2c 32 0a 63 74 72 6c 2b 65 6e 74 65 72 20 2d "
            "20 d0bf d180 d0b8 d0b2 d0b5 d0b4 d0b5 d0bd d0b8 d0b5 20 d0ba 20 d093 "
            "d0a1 d092");
        row("dimCaption", texts::dimCaption, "изменение размерности",
            "d0b8 d0b7 d0bc d0b5 d0bd d0b5 d0bd d0b8 d0b5 20 d180 d0b0 d0b7 d0bc d0b5 "
            "d180 d0bd d0be d181 d182 d0b8");
        row("dimPrompt", texts::dimPrompt, "введите размерность матрицы",
            "d0b2 d0b2 d0b5 d0b4 d0b8 d182 d0b5 20 d180 d0b0 d0b7 d0bc d0b5 d180 d0bd "
            "d0be d181 d182 d18c 20 d0bc d0b0 d182 d180 d0b8 d186 d18b");
        row("dimRows", texts::dimRows, "строк", "d181 d182 d180 d0be d0ba");
        row("dimCols", texts::dimCols, "столбцов", "d181 d182 d0be d0bb d0b1 d186 d0be d0b2");
        row("dimTimes", texts::dimTimes, "*", "2a");
        row("dimOk", texts::dimOk, "OK", "4f 4b");
        row("dimCancel", texts::dimCancel, "Cancel", "43 61 6e 63 65 6c");
    }
    void textsAreByteExact() {
        QFETCH(QByteArray, actual);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // The hex is plain ASCII and does not change with the file's encoding. Comparing the two
        // literals alone would miss such a change, since both would shift together.
        QCOMPARE(actual, bytes);
        QCOMPARE(QString::fromUtf8(actual), text);
    }

    void aboutBoxText() {
        const QStringList l = QString::fromUtf8(texts::aboutBoxText).split('\n');
        QCOMPARE(l.size(), 4);
        // Fifteen spaces stand before the name, so trimming the text would break this line.
        QCOMPARE(l[0], QString(15, QLatin1Char(' ')) + "Korvalen");
        for (const QString& line : l)
            QVERIFY(!line.trimmed().isEmpty());
    }

    void sizeMessageNamesTheBound() {
        // The bound is put into the message's placeholder from maxGridSize, so changing that
        // constant means changing the 90 expected here.
        QCOMPARE(QString::fromUtf8(texts::dimTooLarge).arg(maxGridSize),
                 QString::fromUtf8("Размерность не больше 90"));
    }
    // Last, since they run the application's own message loop.
    void endingTheProgram_data() {
        // The rows cover both ways of ending, each with and without the size dialog open.
        QTest::addColumn<bool>("byExitAction");
        QTest::addColumn<bool>("dialogOpen");
        QTest::newRow("close box") << false << false;
        QTest::newRow("close box, dialog open") << false << true;
        QTest::newRow("exit action") << true << false;
        QTest::newRow("exit action, dialog open") << true << true;
    }
    void endingTheProgram() {
        QFETCH(bool, byExitAction);
        QFETCH(bool, dialogOpen);
        RecordingPrompts prompts;
        TForm2 form2(prompts, QStringLiteral(","));
        TForm1 form1(form2);
        form2.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form2, waitLimitMs));
        if (dialogOpen) {
            // The trigger must return with the dialog still open, otherwise the steps below would
            // not be reached.
            part<QAction>(form2, "changeDim")->trigger();
            QVERIFY(QTest::qWaitForWindowExposed(&form1, waitLimitMs));
        }
        // Unsaved results do not hold the program back.
        QVERIFY(typeIntoCell(part<QTableWidget>(form2, "s"), 0, 0, "1"));
        part<QAction>(form2, "GSV")->trigger();
        QVERIFY(waitForReduction(form2));
        bool timedOut = false;
        // Should the loop fail to end by itself, this stops it with code 1 and sets the flag, so a
        // stuck program is reported as a failure and does not block the run.
        QTimer::singleShot(waitLimitMs, &form2, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        // Queued so that it runs inside exec(): a request to quit made before the loop starts has
        // no effect.
        QTimer::singleShot(0, &form2, [&] {
            if (byExitAction)
                part<QAction>(form2, "exit")->trigger();
            else
                form2.close();
        });
        // Returns 0 on a normal end. A dialog left open that kept the loop alive would run into
        // the time limit instead.
        const int code = QApplication::exec();
        QVERIFY(!timedOut);
        QCOMPARE(code, 0);
        // An empty recorder shows that no question or failure box came up on the way out.
        QVERIFY(prompts.boxes.empty());
    }
};

// Supplies main(), creates the application object the widgets need and runs the slots in one
// process, so state set by one test is still there for the next.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
