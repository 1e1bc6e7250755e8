// The pane's budget of report text: a report beyond it shows its first and last
// blocks and a line for the rest, is saved whole from its spool, keeps the pane
// read-only until it is cleared, is not kept for the undo, and a spool that runs out
// of room stops the run and loses nothing.
#include "tests/ui/support.h"

#include "ui/Form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextDocument>
#include <QUndoStack>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

// Five rows whose reduction prints a dozen blocks of a few hundred bytes each.
const QList<QStringList> grid5{{"2", "1", "-1", "3", "1/2"},
                               {"-3", "-1", "2", "1", "4"},
                               {"-2", "1", "2", "7", "-5"},
                               {"1", "1", "1", "1", "9"},
                               {"4", "-2", "3", "0", "6"}};

const QRegularExpression elision(QString::fromUtf8(
    "^… не показаны блоки (\\d+)–(\\d+) из (\\d+) \\((\\d+,\\d) МБ\\); «Сохранить» "
    "записывает отчёт целиком$"));

} // namespace

class TestPaneBudget : public WindowSuite {
    Q_OBJECT

    QTemporaryDir dir;

    void setBudget(qulonglong bytes) {
        QSettings(QStringLiteral("Korvalen"), QStringLiteral("Korvalen"))
            .setValue(QStringLiteral("view/paneBudget"), bytes);
    }
    bool typeGrid() {
        for (int r = 0; r < grid5.size(); ++r)
            for (int c = 0; c < grid5[r].size(); ++c)
                if (!typeIntoCell(window->grid(), r, c, grid5[r][c]))
                    return false;
        return true;
    }
    bool reduce() {
        Window::pressCtrlEnter(window->grid());
        return waitForReduction(window->form2);
    }
    // What korvalen-cli --output writes for the grid.
    QByteArray cliOutput(const QList<QStringList>& rows = grid5) {
        const QString input = dir.filePath(QStringLiteral("grid.txt"));
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        for (const QStringList& row : rows)
            file.write(row.join(QLatin1Char('\t')).toUtf8() + "\n");
        file.close();
        const QString output = dir.filePath(QStringLiteral("cli.txt"));
        QProcess cli;
        cli.start(QStringLiteral(KORVALEN_CLI),
                  {QStringLiteral("--decimal-separator"), QStringLiteral(","),
                   QStringLiteral("--output"), output, input});
        if (!cli.waitForFinished(waitLimitMs) || cli.exitCode() != 0)
            return {};
        return fileBytes(output);
    }
    static QStringList linesOf(const QByteArray& saved) {
        QStringList lines = QString::fromLatin1(saved).split(QStringLiteral("\r\n"));
        lines.removeLast(); // after the last line end
        return lines;
    }
    QUndoStack& undo() { return window->form2.gridHistory().stack(); }
    QString statusText() { return window->form2.statusBar()->currentMessage(); }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void aReportBeyondTheBudgetShowsItsFirstAndLastBlocks() {
        setBudget(400);
        QVERIFY(typeGrid());
        QVERIFY(reduce());
        const QStringList whole = linesOf(cliOutput());
        QVERIFY(whole.size() > 40);
        const QStringList pane = window->form2.resultLines();
        // The pane's first empty line, then the header and the first block.
        QCOMPARE(pane.value(0), QString());
        const qsizetype at = pane.indexOf(elision);
        QVERIFY2(at > 0, qPrintable(pane.join('\n')));
        QCOMPARE(pane.mid(1, at - 1), whole.mid(0, at - 1));
        const qsizetype headBlocks = pane.mid(1, at - 1).count(separatorLine);
        QCOMPARE(headBlocks, qsizetype(1)); // a second block would not fit in 400 bytes
        // After the line, the last block whole: the lines after the last separator but one.
        const QStringList tail = pane.mid(at + 1);
        QCOMPARE(tail, whole.mid(whole.size() - tail.size()));
        QCOMPARE(tail.count(separatorLine), qsizetype(1));
        QCOMPARE(whole.value(whole.size() - tail.size() - 2), separatorLine);
        // The line counts what it leaves out.
        const QRegularExpressionMatch said = elision.match(pane[at]);
        const qsizetype blocks = whole.count(separatorLine);
        QCOMPARE(said.captured(1).toLongLong(), headBlocks + 1);
        QCOMPARE(said.captured(2).toLongLong(), blocks - 1);
        QCOMPARE(said.captured(3).toLongLong(), blocks);
        // The step view walks every block, the hidden ones rebuilt.
        QCOMPARE(window->form2.lastSteps().size(), std::size_t(blocks));
    }

    void saveWritesTheWholeReport() {
        setBudget(400);
        QVERIFY(typeGrid());
        QVERIFY(reduce());
        const QString path = dir.filePath(QStringLiteral("saved.txt"));
        window->saveAs(path);
        QVERIFY(window->prompts.boxes.empty());
        const QByteArray cli = cliOutput();
        QVERIFY(!cli.isEmpty());
        QCOMPARE(fileBytes(path), "\r\n" + cli);
        // Two reports beyond the budget, a line between: each is saved whole in its place.
        window->form2.appendResultLines({QStringLiteral("между")});
        QVERIFY(reduce());
        window->saveAs(path);
        QCOMPARE(fileBytes(path), "\r\n" + cli + "\xEC\xE5\xE6\xE4\xF3\r\n" + cli);
    }

    void printAndCopyTakeTheWholeReport() {
        setBudget(400);
        QVERIFY(typeGrid());
        QVERIFY(reduce());
        const QStringList whole = linesOf(cliOutput());
        // What print, the preview and PDF lay out: the pane with the report whole.
        QCOMPARE(window->form2.wholeResultLines(), QStringList{QString()} + whole);
        QCOMPARE(window->form2.wholeResultPages(), std::uint64_t(1 + whole.size() / 60));
        // "Копировать отчёт": every block, the hidden ones rebuilt by replay; a report of
        // a page or two asks nothing.
        part<QAction>(window->form2, "copyReport")->trigger();
        QCOMPARE(window->prompts.dialogsRun, 0);
        QCOMPARE(QApplication::clipboard()->text(), whole.join(QLatin1Char('\n')) + "\n");
    }

    void theSpooledPaneIsReadOnlyUntilCleared() {
        setBudget(400);
        QVERIFY(typeGrid());
        QVERIFY(reduce());
        QPlainTextEdit* pane = window->pane();
        QVERIFY(pane->isReadOnly());
        const QStringList shown = window->form2.resultLines();
        pane->setFocus();
        typeText(pane, QStringLiteral("x"));
        QCOMPARE(window->form2.resultLines(), shown);
        // Cleared for good: the report was beyond the budget, so the undo does not keep it.
        const int steps = undo().count();
        part<QAction>(window->form2, "clR")->trigger();
        QCOMPARE(window->form2.resultLines(), QStringList());
        QCOMPARE(undo().count(), steps);
        QVERIFY2(statusText().contains(QString::fromUtf8("вернуть его нельзя")),
                 qPrintable(statusText()));
        QVERIFY(!pane->isReadOnly());
        typeText(pane, QStringLiteral("x"));
        QCOMPARE(window->form2.resultLines(), QStringList{QStringLiteral("x")});
    }

    void theUndoOfAClearKeepsAtMostTheBudget() {
        setBudget(400);
        QPlainTextEdit* pane = window->pane();
        pane->setFocus();
        // Within the budget: the clear can be undone.
        typeText(pane, QStringLiteral("short"));
        int steps = undo().count();
        part<QAction>(window->form2, "clR")->trigger();
        QCOMPARE(undo().count(), steps + 1);
        undo().undo();
        QVERIFY(window->form2.resultLines().join('\n').contains(QStringLiteral("short")));
        // Beyond it: cleared, no step kept, and the status bar says so.
        part<QAction>(window->form2, "clR")->trigger();
        QApplication::clipboard()->setText(QString(500, QLatin1Char('z')));
        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window->form2.resultLines().join(QString()).size(), qsizetype(500));
        steps = undo().count();
        part<QAction>(window->form2, "clR")->trigger();
        QCOMPARE(window->form2.resultLines(), QStringList());
        QCOMPARE(undo().count(), steps);
        QVERIFY(statusText().contains(QString::fromUtf8("вернуть его нельзя")));
    }

    void aLongReportGoesIntoThePaneASliceAtATime() {
        setBudget(32u << 20);
        // 30 x 30 integers: a report of a few hundred thousand characters.
        QList<QStringList> rows;
        QStringList text;
        for (int r = 0; r < 30; ++r) {
            QStringList row;
            for (int c = 0; c < 30; ++c)
                row << QString::number((r * 37 + c * 11 + r * c) % 19 - 9);
            rows << row;
            text << row.join(QLatin1Char('\t'));
        }
        QApplication::clipboard()->setText(text.join(QLatin1Char('\n')));
        window->grid()->setFocus();
        window->grid()->setCurrentCell(0, 0);
        QTest::keyClick(window->grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window->grid()->rowCount(), 30);
        // The report goes in as several insertions of whole lines, the pane read-only
        // meanwhile.
        int insertions = 0, wholeLines = 0;
        bool readOnlyMeanwhile = true;
        QTextDocument* document = window->pane()->document();
        const auto watch =
            connect(document, &QTextDocument::contentsChange, this, [&](int at, int, int added) {
                if (added == 0)
                    return;
                ++insertions;
                const QChar last = document->characterAt(at + added - 1);
                wholeLines += last == QChar::ParagraphSeparator;
                readOnlyMeanwhile &= window->pane()->isReadOnly();
            });
        QVERIFY(reduce());
        QTRY_VERIFY_WITH_TIMEOUT(!window->form2.paneFilling(), waitLimitMs);
        disconnect(watch);
        QVERIFY2(insertions >= 3, qPrintable(QString::number(insertions)));
        QCOMPARE(wholeLines, insertions);
        QVERIFY(readOnlyMeanwhile);
        QVERIFY(!window->pane()->isReadOnly());
        const QByteArray cli = cliOutput(rows);
        QVERIFY(cli.size() > 200000);
        QCOMPARE(window->form2.resultLines(), QStringList{QString()} + linesOf(cli));
        // Shown from its first line, as a report put in at once.
        QCOMPARE(window->pane()->verticalScrollBar()->value(), 1);
    }

    void aFullDiskStopsTheRunAndLosesNothing() {
        setBudget(32u << 20);
        QVERIFY(typeGrid());
        // A report within the budget first, saved.
        QVERIFY(reduce());
        const QStringList before = window->form2.resultLines();
        const QString path = dir.filePath(QStringLiteral("kept.txt"));
        window->saveAs(path);
        const QByteArray saved = fileBytes(path);
        QVERIFY(saved.size() > 1000);
        setBudget(400);
        {
            // The spool may hold a few hundred bytes: the next report does not fit.
            FileSizeLimit fileSize(600);
            QVERIFY(fileSize.ok());
            QVERIFY(reduce());
        }
        QCOMPARE(window->prompts.boxes.size(), std::size_t(1));
        QCOMPARE(
            window->prompts.boxes[0].text,
            QString::fromUtf8("Расчёт остановлен: отчёт не записан на диск (нет места на диске)"));
        QCOMPARE(window->form2.resultLines(), before);
        QVERIFY(!window->pane()->isReadOnly());
        QCOMPARE(fileBytes(path), saved);
        window->saveAs(path);
        QCOMPARE(fileBytes(path), saved);
        // With room again, the same run goes through.
        QVERIFY(reduce());
        QVERIFY(window->form2.resultLines().indexOf(elision) > 0);
    }
};

QTEST_MAIN(TestPaneBudget)
#include "tst_paneBudget.moc"
