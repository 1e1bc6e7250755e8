// "Файл → Недавние матрицы": the files opened last, newest first, kept between runs;
// an entry opens its file again; and the file named on the command line.
#include "tests/ui/support.h"

#include "ui/Form.h"
#include "ui/files/ProgramSettings.h"
#include "ui/files/RecentMatrices.h"
#include "ui/program/Identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QTemporaryDir>
#include <memory>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

// Follows the recent-files list from opening a file, through the stored settings, to the menu of a
// later window. The helpers find the RecentMatrices object by its name in the form and read its
// menu as text, so the tests compare what the user would see. Each test creates its own Window
// after init() has emptied the settings; a second Window in the same test plays the next run of
// the program. Where a menu entry has been triggered, the list is polled or events are processed
// first, because it may change only after trigger() has returned.
RecentMatrices& recentOf(TForm2& form) {
    auto* recent = form.findChild<RecentMatrices*>("recentMatrices");
    Q_ASSERT(recent);
    return *recent;
}

// The entries as the menu shows them.
QStringList entries(TForm2& form) {
    QStringList out;
    for (QAction* a : recentOf(form).menu->actions())
        out << a->text();
    return out;
}

QString cellText(TForm2& form, int r, int c) {
    const QTableWidgetItem* item = part<QTableWidget>(form, "s")->item(r, c);
    // A cell that was never filled has no item and reads as empty, so a wrong grid fails the
    // comparison instead of dereferencing null.
    return item ? item->text() : QString();
}

} // namespace

class TestRecent : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // A matrix file whose first cell is `first`.
    QString matrixFile(const QString& name, const QString& first) {
        // The content is a 2 x 2 matrix separated by tabs whatever the extension: `first` and 2,
        // then 3 and 4. An empty result means the file could not be created.
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write((first + "\t2\n3\t4\n").toUtf8());
        // Cleaned, so that it can be compared with the names in the menu. `file` is flushed and
        // closed on leaving the function, before a caller opens it.
        return QDir::cleanPath(path);
    }
    // The expected menu text, such as "&1 /tmp/a.tsv". The path is inserted last, so a "%1" inside
    // it is not taken for a placeholder. An '&' in the path is not doubled here, which is why
    // ampersandInTheName builds its own text.
    QString entry(int n, const QString& path) {
        return QStringLiteral("&%1 %2").arg(n).arg(QDir::toNativeSeparators(path));
    }

private slots:
    // Runs before each test; the list lives in the settings, so files of an earlier test would
    // otherwise show up in the next one.
    void init() { programSettings().clear(); }

    void emptyAtFirstRightAfterOpen() {
        Window window;
        QMenu* menu = recentOf(window.form2).menu;
        const QList<QAction*> items = part<QMenu>(window.form2, "N4")->actions();
        const qsizetype open = items.indexOf(window.form2.findChild<QAction*>("openMatrix"));
        QVERIFY(open >= 0);
        // A submenu appears among its parent's actions as its menuAction(). value() gives null
        // past the end, so a missing entry fails the comparison.
        QCOMPARE(items.value(open + 1), menu->menuAction());
        QCOMPARE(menu->title(), QString::fromUtf8("&Недавние матрицы"));
        QVERIFY(menu->actions().isEmpty());
        QVERIFY(!menu->isEnabled());
    }

    void openedFilesNewestFirstAndKept() {
        const QString a = matrixFile("a.tsv", "11");
        const QString b = matrixFile("b.csv", "12");
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        {
            // The inner scope destroys this window, so the next one can only know the files from
            // the settings.
            Window window;
            QVERIFY(window.form2.openMatrixFile(a));
            QVERIFY(window.form2.openMatrixFile(b));
            // Opened again: back to the top, once.
            QVERIFY(window.form2.openMatrixFile(dir.path() + "/./a.tsv"));
            // Opened in the order a, b, a: the last "/./" spelling must count as the same file,
            // which leaves a, b and not three entries.
            QCOMPARE(entries(window.form2), (QStringList{entry(1, a), entry(2, b)}));
            QVERIFY(recentOf(window.form2).menu->isEnabled());
        }
        // The next run has them, and an entry opens its file.
        Window next;
        QCOMPARE(entries(next.form2), (QStringList{entry(1, a), entry(2, b)}));
        // Index 1 is b, whose first cell is 12, while a has 11; the cell therefore tells which
        // file was opened.
        recentOf(next.form2).menu->actions().at(1)->trigger();
        QCOMPARE(cellText(next.form2, 0, 0), QStringLiteral("12"));
        // Polled, since the list may be reordered only once the event loop runs again.
        QTRY_COMPARE_WITH_TIMEOUT(entries(next.form2), (QStringList{entry(1, b), entry(2, a)}),
                                  waitLimitMs);
        QVERIFY(next.prompts.boxes.empty());
    }

    void onlyTheLastFewAreKept() {
        Window window;
        QStringList opened;
        // Two files more than the list holds, so m0 and m1, the oldest, must drop out.
        for (int i = 0; i < RecentMatrices::kept + 2; ++i) {
            // Prepending keeps `opened` newest first, the order of the menu, so opened[i] belongs
            // to entry i + 1.
            opened.prepend(matrixFile(QStringLiteral("m%1.tsv").arg(i), QString::number(i)));
            QVERIFY(window.form2.openMatrixFile(opened.first()));
        }
        QStringList expected;
        for (int i = 0; i < RecentMatrices::kept; ++i)
            expected << entry(i + 1, opened[i]);
        QCOMPARE(entries(window.form2), expected);
    }

    // Opened through "Открыть матрицу…", as a user does.
    void openedThroughTheDialog() {
        const QString a = matrixFile("dialog.csv", "7");
        Window window;
        window.prompts.onDialog = [&a](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files)
                return false;
            // `a` is an absolute path, so the dialog's current directory does not matter.
            files->selectFile(a);
            return true;
        };
        window.form2.findChild<QAction*>("openMatrix")->trigger();
        QCOMPARE(cellText(window.form2, 0, 0), QStringLiteral("7"));
        QCOMPARE(entries(window.form2), QStringList{entry(1, a)});
    }

    void fileThatCannotBeOpenedIsShownAndForgotten() {
        const QString a = matrixFile("a.tsv", "1");
        const QString gone = matrixFile("gone.tsv", "2");
        Window window;
        // Opened before a, so that it stands second and is the entry triggered below; it is
        // deleted only after both are listed.
        QVERIFY(window.form2.openMatrixFile(gone));
        QVERIFY(window.form2.openMatrixFile(a));
        QVERIFY(QFile::remove(gone));
        recentOf(window.form2).menu->actions().at(1)->trigger();
        QCOMPARE(window.prompts.boxes.size(), size_t(1));
        QVERIFY2(window.prompts.boxes[0].text.contains(QDir::toNativeSeparators(gone)),
                 qPrintable(window.prompts.boxes[0].text));
        QTRY_COMPARE_WITH_TIMEOUT(entries(window.form2), QStringList{entry(1, a)}, waitLimitMs);
        // The failed opening leaves the matrix of a in the grid.
        QCOMPARE(cellText(window.form2, 0, 0), QStringLiteral("1"));
        // A file that never opened is not listed.
        QVERIFY(!window.form2.openMatrixFile(gone));
        QCOMPARE(entries(window.form2), QStringList{entry(1, a)});
    }

    void entryChosenDuringAReductionStaysListed() {
        const QString a = matrixFile("a.tsv", "1");
        const QString b = matrixFile("b.tsv", "5");
        Window window;
        QVERIFY(window.form2.openMatrixFile(a));
        QVERIFY(window.form2.openMatrixFile(b));
        fillHardGrid(window.form2);
        part<QAction>(window.form2, "GSV")->trigger();
        // The point of the test is a choice made while the reduction runs; a grid reduced too
        // quickly would miss it, and this check would say so.
        QVERIFY(window.form2.reductionRunning());
        recentOf(window.form2).menu->actions().at(1)->trigger();
        // Gives a delayed change of the list its chance to happen; without it the check below
        // could pass too early.
        QCoreApplication::processEvents();
        QCOMPARE(entries(window.form2), (QStringList{entry(1, b), entry(2, a)}));
        QVERIFY(window.prompts.boxes.empty());
        // Still the cell of the hard grid, not the 1 of the chosen file: nothing was loaded over
        // the running reduction.
        QCOMPARE(cellText(window.form2, 0, 0), QStringLiteral("40000/39999"));
    }

    // The settings file is the user's to edit: only absolute names, each once, a few.
    void keptListIsChecked() {
        const QString a = matrixFile("a.tsv", "1");
        // The relative and the empty name must go, and the three spellings of a must become one
        // entry.
        QStringList kept{"relative.tsv", "", a, a, dir.path() + "/./a.tsv"};
        // Ten more names, so with a there are eleven valid ones and the limit has to cut the list.
        // These files are never created: a stored name is listed without its file existing.
        for (int i = 0; i < 10; ++i)
            kept << dir.filePath(QStringLiteral("x%1.tsv").arg(i));
        programSettings().setValue("recent/matrices", kept);
        Window window;
        const QStringList shown = entries(window.form2);
        QCOMPARE(shown.size(), qsizetype(RecentMatrices::kept));
        QCOMPARE(shown.first(), entry(1, a));
        QCOMPARE(shown.at(1), entry(2, dir.filePath("x0.tsv")));
    }

    // An '&' in a name is shown as itself; the digit stays the entry's Alt key.
    void ampersandInTheName() {
        const QString odd = matrixFile("a&b.tsv", "1");
        Window window;
        QVERIFY(window.form2.openMatrixFile(odd));
        QString expected = QDir::toNativeSeparators(odd);
        // Done before "&1 " is put in front, so that the digit's own '&' stays single and still
        // marks the Alt key.
        expected.replace("&", "&&");
        QCOMPARE(entries(window.form2), QStringList{"&1 " + expected});
    }

    // korvalen FILE: the window opens with that file's matrix, and it is listed.
    void fileOnTheCommandLine() {
        const QString a = matrixFile("start.csv", "5");
        Window window;
        openStartFile(window.form2, a);
        QCOMPARE(cellText(window.form2, 0, 0), QStringLiteral("5"));
        // The grid takes its size from the file, which has two rows.
        QCOMPARE(window.form2.gridRowCount(), 2);
        QCOMPARE(entries(window.form2), QStringList{entry(1, a)});
        QVERIFY(window.prompts.boxes.empty());
        // No file: nothing happens; a missing one is shown with its reason.
        openStartFile(window.form2, QString());
        QVERIFY(window.prompts.boxes.empty());
        openStartFile(window.form2, dir.filePath("missing.csv"));
        QCOMPARE(window.prompts.boxes.size(), size_t(1));
        // The file that could not be opened leaves the earlier matrix in place.
        QCOMPARE(cellText(window.form2, 0, 0), QStringLiteral("5"));
    }
};

QTEST_MAIN(TestRecent)
#include "tst_recent.moc"
