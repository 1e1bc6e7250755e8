// Start-up and the application-level failure display, and the interface's texts.
#include "support.h"

#include "arith/compl.h"
#include "arith/failures.h"
#include "ui/Form.h"
#include "ui/failures.h"
#include "ui/izmRazm.h"
#include "ui/texts.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <stdexcept>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // Runs first, in a fresh process: the constants are set by the main window.
    void mainWindowSetsTheConstants() {
        QVERIFY(!korvalen::constantsReady<std::int32_t>());
        RecordingPrompts prompts;
        TForm2 form2(prompts, QStringLiteral(","));
        QVERIFY(korvalen::constantsReady<std::int32_t>());
        TForm1 form1(form2);
        QCOMPARE(form1.findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("10"));
        QCOMPARE(form1.findChild<QLineEdit*>("Edit2")->text(), QStringLiteral("10"));
        QVERIFY(form1.isHidden());
        // A reduction right after start compares with the real 0 and 1.
        form2.show();
        QVERIFY(typeIntoCell(form2.s, 0, 0, "2"));
        form2.GSV->trigger();
        QVERIFY(prompts.boxes.empty());
        QCOMPARE(form2.resultLines(),
                 lines({"", "******************************************************************",
                        "2      ", "", "---------", "", "1      ", "", "---------", ""}));
    }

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
                throw std::length_error("vector too long");
            case 5:
                throw korvalen::Exception("сбой");
            default:
                break;
            }
        });
        QVERIFY(ran);
        QCOMPARE(ok, kind == 0);
        QCOMPARE(prompts.boxes.size(), size_t(shown ? 1 : 0));
        if (shown) {
            QCOMPARE(prompts.boxes[0].text, message);
            QCOMPARE(prompts.boxes[0].icon, Prompts::Icon::Error);
            QCOMPARE(prompts.boxes[0].title, QCoreApplication::applicationName());
            QVERIFY(!prompts.boxes[0].title.isEmpty());
        }
    }

    // A refused entry shows the command's one box; its silent abort shows nothing more,
    // and the window goes on working.
    void refusedEntryShowsOneBoxOnly() {
        RecordingPrompts prompts;
        TForm2 form2(prompts, QStringLiteral(","));
        form2.show();
        QVERIFY(typeIntoCell(form2.s, 0, 0, "1/"));
        form2.GSV->trigger();
        QCOMPARE(prompts.boxes.size(), size_t(1));
        QCOMPARE(prompts.boxes[0].icon, Prompts::Icon::None);
        QVERIFY(typeIntoCell(form2.s, 0, 0, "\b\b1"));
        form2.GSV->trigger();
        QCOMPARE(prompts.boxes.size(), size_t(1));
        QCOMPARE(form2.resultLines().size(), 6);
    }

    // The real boxes behind the recorder: icon, title, text and the one OK button.
    void systemMessageBox_data() {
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
        QObject::connect(&inspector, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || seen)
                return;
            seen = true;
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenIcon = int(box->icon());
            buttons = box->buttons();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->close();
        });
        inspector.start(10);
        // Never wait for a click that does not come.
        QTimer failsafe;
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
        QTimer::singleShot(0, &dialog, [&] { accept ? dialog.accept() : dialog.reject(); });
        QCOMPARE(systemPrompts().runDialog(dialog), accept);
    }

    void textsAreByteExact_data() {
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("windowCaption")
            << QByteArray(texts::windowCaption)
            << QByteArray("\x4b\x6f\x72\x76\x61\x6c\x65\x6e\x20\x76\x20\x31\x2e\x30");
        QTest::newRow("menuFile") << QByteArray(texts::menuFile)
                                  << QByteArray("\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb");
        QTest::newRow("menuCalc")
            << QByteArray(texts::menuCalc)
            << QByteArray("\xd0\xa0\xd0\xb0\xd1\x81\xd1\x87\xd1\x91\xd1\x82\xd1\x8b");
        QTest::newRow("menuClear")
            << QByteArray(texts::menuClear)
            << QByteArray("\xd0\x9e\xd1\x87\xd0\xb8\xd1\x81\xd1\x82\xd0\xba\xd0\xb0");
        QTest::newRow("menuHelp")
            << QByteArray(texts::menuHelp)
            << QByteArray("\xd0\xa1\xd0\xbf\xd1\x80\xd0\xb0\xd0\xb2\xd0\xba\xd0\xb0");
        QTest::newRow("changeDimCaption")
            << QByteArray(texts::changeDimCaption)
            << QByteArray("\xd0\xa0\xd0\xb0\xd0\xb7\xd0\xbc\xd0\xb5\xd1\x80\xd0\xbd\xd0\xbe\xd1\x81"
                          "\xd1\x82\xd1\x8c");
        QTest::newRow("changeDimHint")
            << QByteArray(texts::changeDimHint)
            << QByteArray("\xd0\xb8\xd0\xb7\xd0\xbc\xd0\xb5\xd0\xbd\xd0\xb5\xd0\xbd\xd0\xb8\xd0\xb5"
                          "\x20\xd1\x80\xd0\xb0\xd0\xb7\xd0\xbc\xd0\xb5\xd1\x80\xd0\xbd\xd0\xbe\xd1"
                          "\x81\xd1\x82\xd0\xb8\x20\xd0\xbc\xd0\xb0\xd1\x82\xd1\x80\xd0\xb8\xd1\x86"
                          "\xd1\x8b");
        QTest::newRow("gsvCaption")
            << QByteArray(texts::gsvCaption)
            << QByteArray("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x81\xd1\x82\xd0\xb8\x20\xd0"
                          "\xba\x20\xd0\x93\xd0\xa1\xd0\x92");
        QTest::newRow("gsvHint")
            << QByteArray(texts::gsvHint)
            << QByteArray("\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x81\xd1\x82\xd0\xb8\x20\xd0"
                          "\xba\x20\xd0\xb3\xd0\xbb\xd0\xb0\xd0\xb2\xd0\xbd\xd0\xbe\xd0\xbc\xd1\x83"
                          "\x20\xd1\x81\xd1\x82\xd1\x83\xd0\xbf\xd0\xb5\xd0\xbd\xd1\x87\xd0\xb0\xd1"
                          "\x82\xd0\xbe\xd0\xbc\xd1\x83\x20\xd0\xb2\xd0\xb8\xd0\xb4\xd1\x83");
        QTest::newRow("saveCaption")
            << QByteArray(texts::saveCaption)
            << QByteArray(
                   "\xd0\xa1\xd0\xbe\xd1\x85\xd1\x80\xd0\xb0\xd0\xbd\xd0\xb8\xd1\x82\xd1\x8c");
        QTest::newRow("saveHint")
            << QByteArray(texts::saveHint)
            << QByteArray("\xd1\x81\xd0\xbe\xd1\x85\xd1\x80\xd0\xb0\xd0\xbd\xd0\xb8\xd1\x82\xd1\x8c"
                          "\x20\xd1\x80\xd0\xb5\xd0\xb7\xd1\x83\xd0\xbb\xd1\x8c\xd1\x82\xd0\xb0\xd1"
                          "\x82\x20\xd0\xb2\x20\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb");
        QTest::newRow("printCaption")
            << QByteArray(texts::printCaption)
            << QByteArray("\xd0\x9f\xd0\xb5\xd1\x87\xd0\xb0\xd1\x82\xd1\x8c");
        QTest::newRow("printHint")
            << QByteArray(texts::printHint)
            << QByteArray("\xd0\xbf\xd0\xb5\xd1\x87\xd0\xb0\xd1\x82\xd1\x8c\x20\xd1\x80\xd0\xb5\xd0"
                          "\xb7\xd1\x83\xd0\xbb\xd1\x8c\xd1\x82\xd0\xb0\xd1\x82\xd0\xb0");
        QTest::newRow("exitCaption") << QByteArray(texts::exitCaption)
                                     << QByteArray("\xd0\x92\xd1\x8b\xd1\x85\xd0\xbe\xd0\xb4");
        QTest::newRow("exitHint") << QByteArray(texts::exitHint)
                                  << QByteArray("\xd0\xb2\xd1\x8b\xd1\x85\xd0\xbe\xd0\xb4");
        QTest::newRow("aboutCaption")
            << QByteArray(texts::aboutCaption)
            << QByteArray("\xd0\x9e\x20\xd0\xbf\xd1\x80\xd0\xbe\xd0\xb3\xd1\x80\xd0\xb0\xd0\xbc\xd0"
                          "\xbc\xd0\xb5");
        QTest::newRow("aboutHint")
            << QByteArray(texts::aboutHint)
            << QByteArray("\xd0\xbe\x20\xd0\xbf\xd1\x80\xd0\xbe\xd0\xb3\xd1\x80\xd0\xb0\xd0\xbc\xd0"
                          "\xbc\xd0\xb5");
        QTest::newRow("helpCaption")
            << QByteArray(texts::helpCaption)
            << QByteArray("\xd0\xa1\xd0\xbf\xd1\x80\xd0\xb0\xd0\xb2\xd0\xba\xd0\xb0");
        QTest::newRow("helpHint")
            << QByteArray(texts::helpHint)
            << QByteArray("\xd1\x81\xd0\xbf\xd1\x80\xd0\xb0\xd0\xb2\xd0\xba\xd0\xb0");
        QTest::newRow("clSCaption")
            << QByteArray(texts::clSCaption)
            << QByteArray("\xd0\xbe\xd1\x87\xd0\xb8\xd1\x81\xd1\x82\xd0\xb8\xd1\x82\xd1\x8c\x20\xd0"
                          "\xb2\xd0\xb2\xd0\xbe\xd0\xb4");
        QTest::newRow("clSHint")
            << QByteArray(texts::clSHint)
            << QByteArray("\xd0\xbe\xd1\x87\xd0\xb8\xd1\x81\xd1\x82\xd0\xb8\xd1\x82\xd1\x8c\x20\xd0"
                          "\xb8\xd1\x81\xd1\x85\xd0\xbe\xd0\xb4\xd0\xbd\xd1\x83\xd1\x8e\x20\xd0\xbc"
                          "\xd0\xb0\xd1\x82\xd1\x80\xd0\xb8\xd1\x86\xd1\x83");
        QTest::newRow("clRCaption")
            << QByteArray(texts::clRCaption)
            << QByteArray("\xd0\xbe\xd1\x87\xd0\xb8\xd1\x81\xd1\x82\xd0\xb8\xd1\x82\xd1\x8c\x20\xd1"
                          "\x80\xd0\xb5\xd0\xb7\xd1\x83\xd0\xbb\xd1\x8c\xd1\x82\xd0\xb0\xd1\x82");
        QTest::newRow("clRHint")
            << QByteArray(texts::clRHint)
            << QByteArray("\xd0\xbe\xd1\x87\xd0\xb8\xd1\x81\xd1\x82\xd0\xb8\xd1\x82\xd1\x8c\x20\xd0"
                          "\xbe\xd0\xba\xd0\xbd\xd0\xbe\x20\xd1\x80\xd0\xb5\xd0\xb7\xd1\x83\xd0\xbb"
                          "\xd1\x8c\xd1\x82\xd0\xb0\xd1\x82\xd0\xb0");
        QTest::newRow("saveSuffix") << QByteArray(texts::saveSuffix) << QByteArray("\x74\x78\x74");
        QTest::newRow("filterText")
            << QByteArray(texts::filterText)
            << QByteArray("\xd1\x82\xd0\xb5\xd0\xba\xd1\x81\xd1\x82\xd0\xbe\xd0\xb2\xd1\x8b\xd0\xb9"
                          "\x20\x28\x2a\x2e\x74\x78\x74\x29");
        QTest::newRow("printJobTitle")
            << QByteArray(texts::printJobTitle) << QByteArray("\x4b\x6f\x72\x76\x61\x6c\x65\x6e");
        QTest::newRow("aboutBoxCaption")
            << QByteArray(texts::aboutBoxCaption)
            << QByteArray("\xd0\x9e\x20\xd0\xbf\xd1\x80\xd0\xbe\xd0\xb3\xd1\x80\xd0\xb0\xd0\xbc\xd0"
                          "\xbc\xd0\xb5");
        QTest::newRow("helpBoxCaption")
            << QByteArray(texts::helpBoxCaption)
            << QByteArray("\xd0\xa1\xd0\xbf\xd1\x80\xd0\xb0\xd0\xb2\xd0\xba\xd0\xb0");
        QTest::newRow("helpBoxText")
            << QByteArray(texts::helpBoxText)
            << QByteArray("\xd0\xb2\xd1\x8b\x20\xd0\xbc\xd0\xbe\xd0\xb6\xd0\xb5\xd1\x82\xd0\xb5\x20"
                          "\xd0\xb8\xd1\x81\xd0\xbf\xd0\xbe\xd0\xbb\xd1\x8c\xd0\xb7\xd0\xbe\xd0\xb2"
                          "\xd0\xb0\xd1\x82\xd1\x8c\x20\xd0\xbe\xd0\xb1\xd1\x8b\xd0\xba\xd0\xbd\xd0"
                          "\xbe\xd0\xb2\xd0\xb5\xd0\xbd\xd0\xbd\xd1\x8b\xd0\xb5\x20\xd0\xb8\x20\xd0"
                          "\xb4\xd0\xb5\xd1\x81\xd1\x8f\xd1\x82\xd0\xb8\xd1\x87\xd0\xbd\xd1\x8b\xd0"
                          "\xb5\x20\xd0\xb4\xd1\x80\xd0\xbe\xd0\xb1\xd0\xb8\x20\x0a\xd0\xbd\xd0\xb0"
                          "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80\x3a\x20\x31\x2f\x32\x20"
                          "\xd0\xb8\xd0\xbb\xd0\xb8\x20\x33\x2c\x38\x20\xd0\xb8\xd0\xbb\xd0\xb8\x20"
                          "\x33\x2c\x38\x2f\x34\x2c\x32\x0a\x63\x74\x72\x6c\x2b\x65\x6e\x74\x65\x72"
                          "\x20\x2d\x20\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd0\xb4\xd0\xb5\xd0"
                          "\xbd\xd0\xb8\xd0\xb5\x20\xd0\xba\x20\xd0\x93\xd0\xa1\xd0\x92");
        QTest::newRow("dimCaption")
            << QByteArray(texts::dimCaption)
            << QByteArray("\xd0\xb8\xd0\xb7\xd0\xbc\xd0\xb5\xd0\xbd\xd0\xb5\xd0\xbd\xd0\xb8\xd0\xb5"
                          "\x20\xd1\x80\xd0\xb0\xd0\xb7\xd0\xbc\xd0\xb5\xd1\x80\xd0\xbd\xd0\xbe\xd1"
                          "\x81\xd1\x82\xd0\xb8");
        QTest::newRow("dimPrompt")
            << QByteArray(texts::dimPrompt)
            << QByteArray("\xd0\xb2\xd0\xb2\xd0\xb5\xd0\xb4\xd0\xb8\xd1\x82\xd0\xb5\x20\xd1\x80\xd0"
                          "\xb0\xd0\xb7\xd0\xbc\xd0\xb5\xd1\x80\xd0\xbd\xd0\xbe\xd1\x81\xd1\x82\xd1"
                          "\x8c\x20\xd0\xbc\xd0\xb0\xd1\x82\xd1\x80\xd0\xb8\xd1\x86\xd1\x8b");
        QTest::newRow("dimRows") << QByteArray(texts::dimRows)
                                 << QByteArray("\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xba");
        QTest::newRow("dimCols")
            << QByteArray(texts::dimCols)
            << QByteArray("\xd1\x81\xd1\x82\xd0\xbe\xd0\xbb\xd0\xb1\xd1\x86\xd0\xbe\xd0\xb2");
        QTest::newRow("dimTimes") << QByteArray(texts::dimTimes) << QByteArray("\x2a");
        QTest::newRow("dimOk") << QByteArray(texts::dimOk) << QByteArray("\x4f\x4b");
        QTest::newRow("dimCancel")
            << QByteArray(texts::dimCancel) << QByteArray("\x43\x61\x6e\x63\x65\x6c");
    }
    void textsAreByteExact() {
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, expected);
        QCOMPARE(actual, expected);
    }

    void aboutBoxText() {
        const QStringList l = QString::fromUtf8(texts::aboutBoxText).split('\n');
        QCOMPARE(l.size(), 4);
        QCOMPARE(l[0], QString(15, QLatin1Char(' ')) + "Korvalen");
        for (const QString& line : l)
            QVERIFY(!line.trimmed().isEmpty());
    }

    void sizeMessageNamesTheBound() {
        QCOMPARE(QString::fromUtf8(texts::dimTooLarge).arg(maxGridSize),
                 QString::fromUtf8("Размерность не больше 60"));
    }
    // Last, since they run the application's own message loop.
    void endingTheProgram_data() {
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
            form2.changeDim->trigger();
            QVERIFY(QTest::qWaitForWindowExposed(&form1, waitLimitMs));
        }
        // Unsaved results do not hold the program back.
        QVERIFY(typeIntoCell(form2.s, 0, 0, "1"));
        form2.GSV->trigger();
        bool timedOut = false;
        QTimer::singleShot(waitLimitMs, &form2, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        QTimer::singleShot(0, &form2, [&] {
            if (byExitAction)
                form2.exit->trigger();
            else
                form2.close();
        });
        const int code = QApplication::exec();
        QVERIFY(!timedOut);
        QCOMPARE(code, 0);
        QVERIFY(prompts.boxes.empty());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
