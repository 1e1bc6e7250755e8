// Every file the window writes — "Сохранить", "Сохранить матрицу…", "Экспорт в LaTeX…",
// "Экспорт в PDF…" — goes through the one writer: a FIFO or a device node is written
// into and stays what it is (a FIFO no one reads is refused at once, the window never
// waits on it), a folder is refused by name, a link stays a link. Every save but
// "Сохранить" asks before it replaces a file.
#include "tests/ui/support.h"

#include "tests/ui/documentSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

bool isFifo(const QString& path) {
    struct stat st {};
    return lstat(path.toLocal8Bit().constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

} // namespace

class TestFileKinds : public WindowSuite {
    Q_OBJECT

private:
    QTemporaryDir dir;

    // Something to write for every writer: a reduction (LaTeX and the pane) and a grid.
    void reduce1234() {
        QVERIFY(window->type1234(false));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QVERIFY(window->prompts.boxes.empty());
    }

    // Runs the writer's action with path typed into its dialog.
    void writeWith(const QString& action, const QString& path) {
        window->prompts.onDialog = [path](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files)
                return false;
            files->selectFile(path);
            return true;
        };
        window->form2.findChild<QAction*>(action)->trigger();
        window->prompts.onDialog = nullptr;
    }

    QString lastBox() const {
        return window->prompts.boxes.empty() ? QString() : window->prompts.boxes.back().text;
    }

    static void writers() {
        QTest::addColumn<QString>("action");
        QTest::newRow("Сохранить") << "Save";
        QTest::newRow("Сохранить матрицу") << "saveMatrix";
        QTest::newRow("Экспорт в LaTeX") << "exportLatex";
        QTest::newRow("Экспорт в PDF") << "exportPdf";
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void fifoWithoutAReaderIsRefusedAtOnce_data() { writers(); }
    void fifoWithoutAReaderIsRefusedAtOnce() {
        QFETCH(QString, action);
        reduce1234();
        const QString fifo = dir.filePath(action + QStringLiteral(".fifo"));
        QVERIFY(mkfifo(fifo.toLocal8Bit().constData(), 0644) == 0);
        writeWith(action, fifo); // would block the window for good if it waited
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QVERIFY2(lastBox().endsWith(QString::fromUtf8("никто не читает канал")),
                 qPrintable(lastBox()));
        QVERIFY(isFifo(fifo));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                 QStringList{QFileInfo(fifo).fileName()});
        unlink(fifo.toLocal8Bit().constData());
    }

    void fifoWithAReaderGetsTheBytes_data() { writers(); }
    void fifoWithAReaderGetsTheBytes() {
        QFETCH(QString, action);
        reduce1234();
        const QString fifo = dir.filePath(action + QStringLiteral(".reader"));
        const QByteArray name = fifo.toLocal8Bit();
        QVERIFY(mkfifo(name.constData(), 0644) == 0);
        // The reader's end is open before the save, as a program reading the FIFO would be.
        const int readEnd = open(name.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(readEnd >= 0);
        // A writer's end of the test's own keeps the reader from an early end of data
        // until the save has written its bytes.
        const int keeper = open(name.constData(), O_WRONLY | O_NONBLOCK);
        QVERIFY(keeper >= 0);
        QByteArray received;
        std::thread reader([&] {
            fcntl(readEnd, F_SETFL, fcntl(readEnd, F_GETFL) & ~O_NONBLOCK);
            char buffer[4096];
            for (ssize_t n; (n = read(readEnd, buffer, sizeof buffer)) > 0;)
                received.append(buffer, n);
        });
        writeWith(action, fifo);
        // The save has closed its end; with the test's closed too the reader sees the end.
        close(keeper);
        reader.join();
        close(readEnd);
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(lastBox()));
        QVERIFY(!received.isEmpty());
        QVERIFY(isFifo(fifo));
        unlink(name.constData());
    }

    void folderIsRefusedAsAFolder_data() { writers(); }
    void folderIsRefusedAsAFolder() {
        QFETCH(QString, action);
        reduce1234();
        const QString folder = dir.filePath(action + QStringLiteral(".folder"));
        QVERIFY(QDir().mkpath(folder));
        writeWith(action, folder);
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QVERIFY2(lastBox().endsWith(QString::fromUtf8(": это папка")), qPrintable(lastBox()));
        QVERIFY(QFileInfo(folder).isDir());
    }

    void linkStaysALink_data() { writers(); }
    void linkStaysALink() {
        QFETCH(QString, action);
        reduce1234();
        const QString target = dir.filePath(action + QStringLiteral(".target"));
        const QString link = dir.filePath(action + QStringLiteral(".link"));
        // Dangling at first: the save writes the file the link names.
        QVERIFY(symlink(target.toLocal8Bit().constData(), link.toLocal8Bit().constData()) == 0);
        writeWith(action, link);
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(lastBox()));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo(target).isFile());
        QVERIFY(QFileInfo(target).size() > 0);
    }

    // A device node of the null device made here, never the system's /dev/null: a
    // writer that renamed over it would destroy it.
    void deviceNodeStaysADevice_data() { writers(); }
    void deviceNodeStaysADevice() {
        QFETCH(QString, action);
        if (geteuid() != 0)
            QSKIP("making a device node needs root");
        reduce1234();
        const QString node = dir.filePath(action + QStringLiteral(".null"));
        const QByteArray name = node.toLocal8Bit();
        if (mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("this file system takes no device nodes");
        writeWith(action, node);
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(lastBox()));
        struct stat st {};
        QVERIFY(lstat(name.constData(), &st) == 0);
        QVERIFY(S_ISCHR(st.st_mode));
        unlink(name.constData());
    }

    // "Сохранить" replaces without asking; the other saves ask, as Qt's dialogs do.
    void onlyThePartsSaveReplacesWithoutAsking_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("asks");
        QTest::newRow("Сохранить") << "Save" << false;
        QTest::newRow("Сохранить матрицу") << "saveMatrix" << true;
        QTest::newRow("Экспорт в LaTeX") << "exportLatex" << true;
        QTest::newRow("Экспорт в PDF") << "exportPdf" << true;
    }
    void onlyThePartsSaveReplacesWithoutAsking() {
        QFETCH(QString, action);
        QFETCH(bool, asks);
        reduce1234();
        bool confirms = !asks;
        window->prompts.onDialog = [&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog))
                confirms = !files->testOption(QFileDialog::DontConfirmOverwrite);
            return false;
        };
        window->form2.findChild<QAction*>(action)->trigger();
        window->prompts.onDialog = nullptr;
        QCOMPARE(confirms, asks);
    }
};

QTEST_MAIN(TestFileKinds)
#include "tst_fileKinds.moc"
