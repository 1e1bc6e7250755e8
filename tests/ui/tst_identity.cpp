// Who the program is: the application's names and version, the titles of its failure
// boxes, the window icon (the installed theme's, else the bundled pictures), and the
// command line, --help and --version answered without a display.
#include "tests/ui/support.h"

#include "arith/exceptions.h"
#include "ui/Form.h"
#include "ui/program/Guarded.h"
#include "ui/program/Icons.h"
#include "ui/program/Identity.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

const QString version = QStringLiteral(KORVALEN_VERSION);
const QString appId = QStringLiteral(KORVALEN_APP_ID);

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// The real program, with no display to open: whatever needs a window fails.
Run runKorvalen(const QStringList& arguments, const QString& platform = QStringLiteral("xcb")) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KORVALEN_BIN), arguments);
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Compared premultiplied, as a pixmap holds its pixels.
QImage premultiplied(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
QImage pictureOf(const QIcon& icon, int size) {
    return premultiplied(icon.pixmap(QSize(size, size)).toImage());
}

} // namespace

class TestIdentity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { nameApplication(); }

    // With the icon installed into the desktop's theme, the theme's picture is used.
    // First of all: Qt caches a theme icon by its name at the first look-up.
    void themeIconIsPreferred() {
        QTemporaryDir themes;
        QVERIFY(themes.isValid());
        const QString dir = themes.filePath(QStringLiteral("testtheme/32x32/apps"));
        QVERIFY(QDir().mkpath(dir));
        QFile index(themes.filePath(QStringLiteral("testtheme/index.theme")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=testtheme\nDirectories=32x32/apps\n\n"
                    "[32x32/apps]\nSize=32\nType=Fixed\n");
        index.close();
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(dir + "/" + appId + ".png"));

        const QStringList oldPaths = QIcon::themeSearchPaths();
        const QString oldName = QIcon::themeName();
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(QStringLiteral("testtheme"));
        // The theme's icon looks itself up again whenever it is drawn.
        const QIcon icon = icons::window();
        const QString name = icon.name();
        const QImage shown = pictureOf(icon, 32);
        QIcon::setThemeName(oldName);
        QIcon::setThemeSearchPaths(oldPaths);
        QCOMPARE(name, appId);
        QCOMPARE(shown, premultiplied(red));
    }

    void names() {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Korvalen"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Korvalen"));
        QCOMPARE(QCoreApplication::applicationVersion(), version);
        QCOMPARE(QGuiApplication::desktopFileName(), appId);
        QCOMPARE(applicationId(), appId);
        // The application's name is not appended to window titles.
        RecordingPrompts prompts;
        TForm2 form2(prompts, QStringLiteral(","));
        QCOMPARE(form2.windowTitle(), QStringLiteral("Korvalen v 1.0"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Korvalen"));
    }

    // A failure that reaches the top is titled with the product's name.
    void failureBoxTitle() {
        RecordingPrompts prompts;
        QVERIFY(!guarded(prompts, nullptr, [] { throw korvalen::Exception("ovfl"); }));
        QCOMPARE(prompts.boxes.size(), size_t(1));
        QCOMPARE(prompts.boxes[0].title, QStringLiteral("Korvalen"));
        QCOMPARE(prompts.boxes[0].icon, Prompts::Icon::Error);
    }

    // No icon theme on the offscreen platform: the bundled pictures, every size whole.
    void bundledWindowIcon_data() {
        QTest::addColumn<int>("size");
        for (int size : {KORVALEN_ICON_SIZES})
            QTest::addRow("%dx%d", size, size) << size;
    }
    void bundledWindowIcon() {
        QFETCH(int, size);
        RecordingPrompts prompts;
        TForm2 form2(prompts, QStringLiteral(","));
        const QIcon icon = form2.windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage bundled(QStringLiteral(":/icons/korvalen-%1.png").arg(size));
        QCOMPARE(bundled.size(), QSize(size, size));
        QCOMPARE(pictureOf(icon, size), premultiplied(bundled));
    }

    void answeredWithoutWindow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        const QString versionLine = "korvalen " + version + "\n";
        QTest::newRow("--version") << QStringList{"--version"} << versionLine;
        QTest::newRow("-v") << QStringList{"-v"} << versionLine;
        QTest::newRow("--version after Qt's option")
            << QStringList{"-platform", "offscreen", "--version"} << versionLine;
        QTest::newRow("--version with a file") << QStringList{"m.csv", "--version"} << versionLine;
        QTest::newRow("--help") << QStringList{"--help"} << "Usage: korvalen [options] [FILE]\n";
        QTest::newRow("-h") << QStringList{"-h"} << "Usage: korvalen [options] [FILE]\n";
    }
    void answeredWithoutWindow() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, out);
        const Run run = runKorvalen(arguments);
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.startsWith(out), qPrintable(run.out));
        if (out.startsWith("Usage"))
            for (const char* option : {"--help", "--version", "FILE"})
                QVERIFY2(run.out.contains(option), option);
        else
            QCOMPARE(run.out, out);
        QCOMPARE(run.err, QString());
    }

    // Anything else needs the window; without a display the program cannot start,
    // which shows that the answers above came before any window.
    void otherwiseAWindowIsNeeded() {
        const Run run = runKorvalen({});
        QVERIFY(run.code != 0);
        QVERIFY(run.out.isEmpty());
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "frobnicate";
        QTest::newRow("two files") << QStringList{"a.csv", "b.csv"} << "only one file";
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run run = runKorvalen(arguments, QStringLiteral("offscreen"));
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(run.err.contains("--help"), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    void fileArgument_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << QStringList{"korvalen"} << true << "";
        QTest::newRow("one") << QStringList{"korvalen", "m.csv"} << true << "m.csv";
        QTest::newRow("after --") << QStringList{"korvalen", "--", "-m.csv"} << true << "-m.csv";
        QTest::newRow("two") << QStringList{"korvalen", "a", "b"} << false << "";
        QTest::newRow("unknown") << QStringList{"korvalen", "--x", "a"} << false << "";
    }
    void fileArgument() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(QString, file);
        QVERIFY(!answerWithoutWindow(arguments));
        const std::optional<QString> found = matrixFileArgument(arguments);
        QCOMPARE(found.has_value(), valid);
        if (valid)
            QCOMPARE(*found, file);
    }
};

QTEST_MAIN(TestIdentity)
#include "tst_identity.moc"
