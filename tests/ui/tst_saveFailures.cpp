// A save that fails never destroys the old file and never passes for a success: a
// lowered file-size limit makes the writes fail for real (EFBIG), as a full disk does.
#include "tests/ui/support.h"

#include "ui/Form.h"
#include "ui/files/FileErrors.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

// Lines of ASCII that the window saves as exactly the given number of bytes, CR LF
// after each line.
QStringList linesSavedAs(int bytes) {
    QStringList lines;
    int size = 0;
    // Adds whole lines until the size is reached or passed, then cuts the excess off the last one.
    // For 8 bytes, the first line has 18 characters and counts as 20 with CR LF; 12 are cut,
    // leaving 6 + 2. The size asked for must leave the last line room for its 2-byte line end.
    for (int n = 0; size < bytes; ++n) {
        lines << QStringLiteral("%1 ,       -%2/7    ").arg(n).arg(n * 3);
        size += lines.last().size() + 2;
    }
    lines.last().chop(size - bytes);
    return lines;
}

} // namespace

// The main test runs a save under a file-size limit and then again without it, comparing file,
// folder, box and pane after the failure. The others check the reason shown, first through a real
// failed save, then straight from the error numbers.
class TestSaveFailures : public WindowSuite {
    Q_OBJECT

private:
    // Shared by all rows, and the main test expects to find a single file in it. A test that
    // leaves another file here would break that check.
    QTemporaryDir dir;

    // Puts the text into the pane as the user would: paste it.
    void pasteIntoPane(const QString& text) {
        // Clears first, so that the pane ends up holding the pasted lines and nothing else.
        part<QAction>(window->form2, "clR")->trigger();
        QGuiApplication::clipboard()->setText(text);
        window->pane()->setFocus();
        QTest::keyClick(window->pane(), Qt::Key_V, Qt::ControlModifier);
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Smaller than Qt's and the C library's buffers (which used to hide the failure until
    // the rename had happened), and larger than them.
    void failedWriteKeepsTheOldFile_data() {
        QTest::addColumn<int>("reportSize");
        QTest::addColumn<int>("limit");
        QTest::newRow("8 bytes") << 8 << 4;
        QTest::newRow("10 KB") << 10 * 1024 << 100;
        QTest::newRow("100 KB") << 100 * 1024 << 4;
        // 65536 of the 102400 bytes fit, so the failure comes with much of the report already
        // written.
        QTest::newRow("100 KB, cut after 64 KB") << 100 * 1024 << 64 * 1024;
        QTest::newRow("nothing may be written") << 8 << 0;
    }
    void failedWriteKeepsTheOldFile() {
        QFETCH(int, reportSize);
        QFETCH(int, limit);
        const QString path = dir.filePath(QStringLiteral("kept.txt"));
        // 3018 bytes, longer than the 8-byte report, so a file that was cut short or partly
        // overwritten shows in the comparison.
        const QByteArray old = "the old report\r\n" + QByteArray(3000, 'x') + "\r\n";
        {
            // The block closes the file, so the old contents are written out before the limit is
            // set.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(old), old.size());
        }
        const QStringList lines = linesSavedAs(reportSize);
        const QByteArray saved = crlfJoined(lines);
        QCOMPARE(saved.size(), reportSize);
        // The final line break ends the last line and must not count as one more empty line.
        pasteIntoPane(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QCOMPARE(window->form2.resultLines(), lines);
        {
            // Holds for this block only; the checks and the second save below run without it.
            FileSizeLimit fileSize(static_cast<rlim_t>(limit));
            QVERIFY(fileSize.ok());
            window->saveAs(path);
        }
        QCOMPARE(fileBytes(path), old);
        // Hidden files are listed too, so a temporary file left behind by the failed save would be
        // found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("kept.txt")});
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        const auto& box = window->prompts.boxes.front();
        QCOMPARE(box.icon, Prompts::Icon::Error);
        QCOMPARE(box.text, QString::fromUtf8("Не удалось сохранить файл «%1»: файл слишком велик")
                               .arg(QDir::toNativeSeparators(path)));
        // The pane is untouched, and once the limit is gone the same save succeeds.
        QCOMPARE(window->form2.resultLines(), lines);
        window->saveAs(path);
        // Still the one box from the failed save; the second save adds none.
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(fileBytes(path), saved);
    }

    void failureToCreateNamesTheRealReason() {
        const QString path = dir.filePath(QStringLiteral("no/such/folder/out.txt"));
        window->saveAs(path);
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        const QString text = window->prompts.boxes[0].text;
        QVERIFY2(text.startsWith(QString::fromUtf8("Не удалось сохранить файл «")),
                 qPrintable(text));
        // The ending must be the ENOENT wording, so the error from creating the file has to reach
        // the message unchanged.
        QVERIFY2(text.endsWith(QString::fromUtf8("out.txt»: нет такого файла или папки")),
                 qPrintable(text));
    }

    void reasonsInRussian_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("ENOSPC") << ENOSPC << QString::fromUtf8("нет места на диске");
        QTest::newRow("EFBIG") << EFBIG << QString::fromUtf8("файл слишком велик");
        QTest::newRow("EACCES") << EACCES << QString::fromUtf8("нет доступа");
        QTest::newRow("EPERM") << EPERM << QString::fromUtf8("нет доступа");
        QTest::newRow("ENOENT") << ENOENT << QString::fromUtf8("нет такого файла или папки");
        QTest::newRow("EROFS") << EROFS << QString::fromUtf8("файловая система только для чтения");
        QTest::newRow("EISDIR") << EISDIR << QString::fromUtf8("это папка");
        // The error for opening a named pipe for writing, without blocking, while no one has it
        // open for reading.
        QTest::newRow("ENXIO") << ENXIO << QString::fromUtf8("никто не читает канал");
    }
    void reasonsInRussian() {
        QFETCH(int, error);
        QFETCH(QString, text);
        QCOMPARE(fileErrorText(error), text);
    }

    void otherReasonsInTheSystemsWords_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("shownAs");
        QTest::newRow("EIO") << EIO << EIO;
        QTest::newRow("EDQUOT") << EDQUOT << EDQUOT;
        QTest::newRow("ENOTDIR") << ENOTDIR << ENOTDIR;
        // With no error number recorded, the system's own text would speak of success; an
        // input/output error is shown instead.
        QTest::newRow("none recorded") << 0 << EIO;
    }
    void otherReasonsInTheSystemsWords() {
        QFETCH(int, error);
        QFETCH(int, shownAs);
        const QString text = fileErrorText(error);
        // The expected text comes from the same system call in the same locale, so the test
        // doesn't depend on the system's language.
        QCOMPARE(text, QString::fromLocal8Bit(std::strerror(shownAs)));
        QVERIFY(!text.isEmpty());
        QVERIFY2(!text.contains(QStringLiteral("Unknown error")), qPrintable(text));
    }
};

QTEST_MAIN(TestSaveFailures)
#include "tst_saveFailures.moc"
