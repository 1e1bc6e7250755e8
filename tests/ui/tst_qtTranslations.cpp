// Qt's own texts follow the user's locale; the program's own stay as they are.
#include "tests/ui/support.h"

#include "ui/Form.h"
#include "ui/program/QtTranslations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QPushButton>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Checks which texts change when Qt's translation is installed and which must not. The order of
// the tests matters: Qt Test runs them as declared, and a translator installed on the application
// stays for the tests that follow, so the English case has to come first. Standard button boxes
// show Qt's side; a TForm2 built after the installation shows the program's side.
class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    // First, while nothing is installed: an English locale finds no translation.
    void englishLocaleInstallsNothing() {
        QVERIFY(!installQtTranslations(*QCoreApplication::instance(),
                                       QLocale(QLocale::English, QLocale::UnitedStates)));
        // Built after the call, so its text shows what is installed at that point.
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    }

    void russianLocaleGetsQtsRussianTexts() {
        QVERIFY2(installQtTranslations(*QCoreApplication::instance(),
                                       QLocale(QLocale::Russian, QLocale::Russia)),
                 "Qt's Russian translation (qt6-translations-l10n) is needed");
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("Отмена"));
        QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QString::fromUtf8("Сохранить"));
        // The program's own texts do not change.
        RecordingPrompts prompts;
        // Created with the Russian translator already in place, so its own texts are exposed to it
        // from construction on.
        TForm2 form2(prompts, QStringLiteral(","));
        QCOMPARE(form2.windowTitle(), QString::fromUtf8("Korvalen v 1.0"));
        QCOMPARE(part<QAction>(form2, "Save")->text(),
                 QString::fromUtf8("&Сохранить")); // '&': the Alt letter
        QCOMPARE(part<QAction>(form2, "GSV")->toolTip(),
                 QString::fromUtf8("привести к главному ступенчатому виду"));
        QCOMPARE(part<QAction>(form2, "clR")->text(), QString::fromUtf8("очистить &результат"));

        // The window's own save dialog speaks Russian, its filters stay the program's.
        QStringList acceptTexts;
        // Stays empty if the dialog is no QFileDialog, and the comparison at the end then fails.
        QStringList filters;
        // Gathers the labels of every button box in the dialog, then returns false so that nothing
        // is saved.
        prompts.onDialog = [&](QDialog& dialog) {
            for (auto* box : dialog.findChildren<QDialogButtonBox*>())
                for (QAbstractButton* button : box->buttons())
                    acceptTexts << button->text();
            if (auto* fileDialog = qobject_cast<QFileDialog*>(&dialog))
                filters = fileDialog->nameFilters();
            return false;
        };
        part<QAction>(form2, "Save")->trigger();
        // The file dialog's label has an Alt letter, unlike the plain "Сохранить" of the standard
        // button above, hence the different string.
        QVERIFY2(acceptTexts.contains(QString::fromUtf8("&Сохранить")),
                 qPrintable(acceptTexts.join('|')));
        QVERIFY2(acceptTexts.contains(QString::fromUtf8("Отмена")),
                 qPrintable(acceptTexts.join('|')));
        // Compares the whole list, so an added, translated or reordered filter fails too.
        QCOMPARE(filters, lines({"текстовый (*.txt)", "все файлы (*)"}));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qtTranslations.moc"
