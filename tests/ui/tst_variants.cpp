// "Варианты для контрольной" through its widgets: the parameters typed in reach the
// generator, the preview shows the problems or the key, impossible parameters are
// refused with their reason, and both documents are exported as PDF and LaTeX.
#include "tests/ui/support.h"

#include "command/variant_key.h"
#include "command/variant_latex.h"
#include "tests/ui/documentSupport.h"
#include "ui/files/ProgramSettings.h"
#include "ui/variants/Variants.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace korvalen;
using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Drives the variants dialog by the object names of its widgets and compares what it shows or
// writes with the output of the library functions for the same parameters. Each test gets a new
// dialog, prompts and watchdog from init(). Most tests go through fillFreeSystem(), which ends by
// pressing the make button, then read made() and the preview; exportTo() answers the file dialog
// through the prompts' hook. Message boxes gather in prompts->boxes, where a successful export
// must leave none.
class TestVariants : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run, so the tests write under different file names. It is
    // deleted with the test object.
    QTemporaryDir dir;
    // The dialog is built on a reference to these prompts, so they must outlive it; declared
    // earlier, they are also destroyed later.
    std::unique_ptr<RecordingPrompts> prompts;
    std::unique_ptr<Variants> dialog;
    // cleanup() demands that its closed count is zero, so a test fails if the watchdog had to
    // close a modal window.
    std::unique_ptr<ModalWatchdog> watchdog;

    template <typename W> W* widget(const char* name) {
        W* w = dialog->findChild<W*>(name);
        // A missing widget aborts the whole program with its name, so callers use the result
        // without a null check.
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }

    void setSpin(const char* name, int value) {
        QSpinBox* box = widget<QSpinBox>(name);
        // With the old number selected, the typed digits replace it instead of being added to it.
        // Tab then leaves the box as a user would, and the comparison catches a value that the
        // box's range did not let through.
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(box->value(), value);
    }

    // The teacher's request: 10 variants of a 4 x 5 system with one free unknown, entries
    // at most 9, denominators at most 4.
    void fillFreeSystem() {
        widget<QComboBox>("kind")->setCurrentIndex(1);
        setSpin("rows", 4);
        // The columns include the right-hand side: 4 x 5 means four equations in four unknowns,
        // one of them free here.
        setSpin("cols", 5);
        setSpin("freeCount", 1);
        setSpin("maxEntry", 9);
        setSpin("denominators", 4);
        setSpin("count", 10);
        QLineEdit* seed = widget<QLineEdit>("seed");
        seed->selectAll();
        QTest::keyClicks(seed, "2026");
        // Generation happens on this click, so anything a test wants to take part, such as the
        // method or the pivot rule, has to be chosen before fillFreeSystem() is called.
        QTest::mouseClick(widget<QPushButton>("make"), Qt::LeftButton);
    }

    // Chooses the file in the export's dialog.
    void exportTo(const char* button, const char* dialogName, const QString& path) {
        // The hook takes only the file dialog with the expected object name and returns false for
        // any other, so an export that opens the wrong dialog is not answered.
        prompts->onDialog = [&](QDialog& d) {
            auto* files = qobject_cast<QFileDialog*>(&d);
            if (!files || files->objectName() != dialogName)
                return false;
            files->selectFile(path);
            return true;
        };
        QTest::mouseClick(widget<QPushButton>(button), Qt::LeftButton);
        // The lambda holds references to this call's arguments and must not stay installed after
        // it returns.
        prompts->onDialog = nullptr;
    }

    // Every line gets a newline, the last one too: "a", "b" becomes "a\nb\n". The preview and the
    // LaTeX files are expected in just this form.
    static QString joined(const std::vector<std::string>& lines) {
        QString text;
        for (const std::string& line : lines)
            text += QString::fromStdString(line) + '\n';
        return text;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void init() {
        prompts = std::make_unique<RecordingPrompts>();
        dialog = std::make_unique<Variants>(*prompts);
        watchdog = std::make_unique<ModalWatchdog>();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    void cleanup() {
        QCOMPARE(watchdog->closed, 0);
        // The dialog goes before the prompts it refers to.
        dialog.reset();
        prompts.reset();
    }

    void isTheDialogOfItsName() {
        QCOMPARE(dialog->objectName(), QStringLiteral("Variants"));
        QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Варианты для контрольной"));
        // Nothing has been made yet, so there is nothing to export.
        QVERIFY(!widget<QPushButton>("exportPdf")->isEnabled());
        QVERIFY(!widget<QPushButton>("exportLatex")->isEnabled());
        QCOMPARE(widget<QSpinBox>("count")->maximum(), 40);
        QCOMPARE(widget<QSpinBox>("count")->minimum(), 1);
    }

    void makesTheVariantsAskedFor() {
        fillFreeSystem();
        // On failure the output shows the dialog's own message, which holds the reason for a
        // refusal.
        QVERIFY2(dialog->made().has_value(), qPrintable(widget<QLabel>("message")->text()));
        const GeneratedVariants& made = *dialog->made();
        QCOMPARE(made.params.kind, VariantKind::freeUnknowns);
        QCOMPARE(made.params.rows, 4);
        QCOMPARE(made.params.cols, 5);
        QCOMPARE(*made.params.freeCount, 1);
        // QCOMPARE needs the same type on both sides, hence the explicit widths here and below.
        QCOMPARE(made.params.maxDenominator, std::int64_t(4));
        QCOMPARE(made.params.seed, std::uint64_t(2026));
        QCOMPARE(made.variants.size(), std::size_t(10));
        // The same parameters outside the window give the same variants.
        const auto again = std::get<GeneratedVariants>(generateVariants(dialog->params()));
        QCOMPARE(widget<QPlainTextEdit>("preview")->toPlainText(), joined(problemLines(again)));
        QVERIFY(widget<QPlainTextEdit>("preview")->toPlainText().contains("Вариант 10"));
        // Choosing the other document redraws the preview from the variants already made; the make
        // button is not pressed again.
        widget<QComboBox>("document")->setCurrentIndex(1);
        QCOMPARE(widget<QPlainTextEdit>("preview")->toPlainText(), joined(answerKeyLines(again)));
        QVERIFY(widget<QPushButton>("exportPdf")->isEnabled());
        QVERIFY(prompts->boxes.empty());
    }

    void refusesImpossibleParametersWithTheReason() {
        // A successful run comes first, so that the refusal has variants, a preview and enabled
        // buttons to take away.
        fillFreeSystem();
        QVERIFY(dialog->made().has_value());
        widget<QComboBox>("kind")->setCurrentIndex(0); // a unique solution
        // Five columns are four unknowns and the right-hand side; three equations cannot fix four
        // unknowns uniquely.
        setSpin("rows", 3);
        setSpin("cols", 5);
        QTest::mouseClick(widget<QPushButton>("make"), Qt::LeftButton);
        QVERIFY(!dialog->made().has_value());
        const QString message = widget<QLabel>("message")->text();
        QVERIFY2(message.contains(QString::fromUtf8("неизвестных (4) больше, чем уравнений (3)")),
                 qPrintable(message));
        QVERIFY(widget<QPlainTextEdit>("preview")->toPlainText().isEmpty());
        QVERIFY(!widget<QPushButton>("exportPdf")->isEnabled());
        QVERIFY(!widget<QPushButton>("exportLatex")->isEnabled());
    }

    void squareKindsKeepTheMatrixSquare() {
        widget<QComboBox>("kind")->setCurrentIndex(4); // an inverse
        setSpin("rows", 5);
        // Only the rows were typed; the column count followed by itself.
        QCOMPARE(widget<QSpinBox>("cols")->value(), 5);
        QVERIFY(!widget<QSpinBox>("rank")->isEnabled());
        QTest::mouseClick(widget<QPushButton>("make"), Qt::LeftButton);
        QVERIFY2(dialog->made().has_value(), qPrintable(widget<QLabel>("message")->text()));
        // The grid of an inverse problem is the matrix alone, 5 columns and not the 10 of a matrix
        // with the identity beside it.
        QCOMPARE(dialog->made()->variants.front().grid.size.col, 5);
    }

    void exportsTheKeyAsLatexAndTheProblemsAsPdf() {
        fillFreeSystem();
        QVERIFY(dialog->made().has_value());
        widget<QComboBox>("document")->setCurrentIndex(1);
        const QString tex = dir.filePath("key.tex");
        exportTo("exportLatex", "variantsLatexDialog", tex);
        QVERIFY2(prompts->boxes.empty(), qPrintable(boxTexts(*prompts)));
        // Compared byte for byte, which also fixes the encoding as UTF-8 and the line ends as
        // single newlines.
        QCOMPARE(fileBytes(tex), joined(latexAnswerKey(*dialog->made())).toUtf8());

        widget<QComboBox>("document")->setCurrentIndex(0);
        const QString pdf = dir.filePath("problems.pdf");
        exportTo("exportPdf", "variantsPdfDialog", pdf);
        QVERIFY2(prompts->boxes.empty(), qPrintable(boxTexts(*prompts)));
        QVERIFY(fileBytes(pdf).startsWith("%PDF"));
        // The text is read back out of the PDF page by page and joined, so it does not matter on
        // which page a line landed.
        const QString text = pdfPageText(pdf).join('\n');
        QVERIFY2(text.contains(QString::fromUtf8("Вариант 1")), qPrintable(text));
        QVERIFY2(text.contains(QString::fromStdString(problemLines(*dialog->made()).at(1))),
                 qPrintable(text));
    }

    // The method and pivot rule chosen reach the generator; the key with the full
    // solution shows each variant's report by that method, in the preview and in the
    // LaTeX exported.
    void theMethodAndTheFullSolutionReachTheVariantsAndTheKey() {
        QComboBox* method = widget<QComboBox>("method");
        QComboBox* pivot = widget<QComboBox>("pivot");
        QCOMPARE(method->currentIndex(), 0);
        QCOMPARE(pivot->currentIndex(), 0);
        QCOMPARE(method->count(), 3);
        QCOMPARE(pivot->count(), 3);
        method->setFocus();
        // One press of Down moves from index 0 to 1. The keyboard is used so that the choice
        // arrives as a user's would.
        QTest::keyClick(method, Qt::Key_Down); // метод Гаусса
        pivot->setFocus();
        QTest::keyClick(pivot, Qt::Key_Down); // ±1 по возможности
        fillFreeSystem();
        QVERIFY2(dialog->made().has_value(), qPrintable(widget<QLabel>("message")->text()));
        const GeneratedVariants& made = *dialog->made();
        QCOMPARE(made.params.method, (MethodChoice{Method::gauss, PivotRule::unit}));
        widget<QComboBox>("document")->setCurrentIndex(1);
        const QString answers = widget<QPlainTextEdit>("preview")->toPlainText();
        QCOMPARE(answers, joined(answerKeyLines(made)));
        // The Gauss method's answer begins with its back substitution.
        QVERIFY2(answers.contains(QString::fromUtf8("обратный ход:")), qPrintable(answers));

        QCheckBox* full = widget<QCheckBox>("fullSolution");
        QVERIFY(!full->isChecked());
        // The click is aimed near the left edge, at the check mark: a check box stretched by its
        // layout does not react to a click in the empty space right of its caption.
        QTest::mouseClick(full, Qt::LeftButton, {}, QPoint(4, full->height() / 2));
        QVERIFY(full->isChecked());
        const QString solutions = widget<QPlainTextEdit>("preview")->toPlainText();
        // Ticking the box only changes how the key is written; the variants in made stay the same
        // ones.
        QCOMPARE(solutions, joined(answerKeyLines(made, true)));
        QVERIFY2(solutions.contains("> R"), qPrintable(solutions)); // the operations
        const QString tex = dir.filePath("full.tex");
        exportTo("exportLatex", "variantsLatexDialog", tex);
        QVERIFY2(prompts->boxes.empty(), qPrintable(boxTexts(*prompts)));
        // The brackets are spelled out only to reach the flag after them, which asks for the full
        // solution.
        QCOMPARE(fileBytes(tex),
                 joined(latexAnswerKey(made, LatexBrackets::bmatrix, true)).toUtf8());
    }

    // The dialog starts with the method and pivot rule the window's menu last chose.
    void startsWithTheWindowsMethod() {
        QSettings settings = programSettings();
        settings.setValue("calc/method", "jordan");
        settings.setValue("calc/pivot", "integer");
        // A second dialog is needed because the one from init() was built before these settings
        // were written.
        Variants other(*prompts);
        // Removed before the comparisons, since a failing QCOMPARE returns at once and would leave
        // the settings behind for later tests.
        settings.remove("calc/method");
        settings.remove("calc/pivot");
        QCOMPARE(other.params().method, (MethodChoice{Method::jordan, PivotRule::integer}));
        QCOMPARE(other.findChild<QComboBox*>("method")->currentText(),
                 QString::fromUtf8("метод Жордана–Гаусса"));
    }

    // The inverse needs the reduced form, which the Gauss method does not reach.
    void anInverseByTheGaussMethodIsRefused() {
        widget<QComboBox>("kind")->setCurrentIndex(4);
        widget<QComboBox>("method")->setCurrentIndex(1);
        QTest::mouseClick(widget<QPushButton>("make"), Qt::LeftButton);
        QVERIFY(!dialog->made().has_value());
        const QString message = widget<QLabel>("message")->text();
        QVERIFY2(message.contains(QString::fromUtf8("метод Гаусса")), qPrintable(message));
    }

    void aFailedExportSaysWhy() {
        fillFreeSystem();
        // The folder does not exist, so the file cannot be created; exactly one message box must
        // appear, and it must name the file.
        exportTo("exportLatex", "variantsLatexDialog", dir.filePath("no-such-folder/key.tex"));
        QCOMPARE(prompts->boxes.size(), std::size_t(1));
        QVERIFY2(prompts->boxes.front().text.contains("key.tex"),
                 qPrintable(prompts->boxes.front().text));
    }
};

QTEST_MAIN(TestVariants)
#include "tst_variants.moc"
