/*
 * Gathers the settings for a set of exercise variants, generates the set, and previews its
 * problems or answer key for export as PDF or LaTeX. The widgets hold the settings until make()
 * collects them through params() and stores the outcome in made_. From then on showDocument() and
 * both exports work from that stored set, so a later change of a setting leaves it alone until the
 * next make(). The PDF is written from the preview widget, while the LaTeX is built anew from
 * made_. Lists and their values are matched by position alone.
 */
#include "ui/variants/Variants.h"

#include "arith/exceptions.h"
#include "command/variant_key.h"
#include "command/variant_latex.h"
#include "ui/Texts.h"
#include "ui/files/AtomicSave.h"
#include "ui/files/ProgramSettings.h"
#include "ui/program/Guarded.h"
#include "ui/program/Prompts.h"
#include "ui/report/PdfExport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <variant>

namespace korvalen::ui {

namespace {

QString tr8(const char* text) {
    return QString::fromUtf8(text);
}

QSpinBox* spin(QWidget* parent, const char* name, int lo, int hi, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    // The range goes in before the value, because a spin box clamps a value to the range in force,
    // and a new box starts with 0 to 99.
    box->setRange(lo, hi);
    box->setValue(value);
    return box;
}

// Each line ends in a newline, the last one too, and no lines give an empty text. The preview and
// the LaTeX file are both put together here.
QString joinedLines(const std::vector<std::string>& lines) {
    QString text;
    for (const std::string& line : lines)
        text += QString::fromStdString(line) + '\n';
    return text;
}

// The order of the kinds in the dialog's list.
constexpr Method methods[] = {Method::classic, Method::gauss, Method::jordan};
// The index in the pivot list picks from this array, so its order must be that of the captions
// added in the constructor: index 1 is the unit caption and PivotRule::unit.
constexpr PivotRule pivots[] = {PivotRule::first, PivotRule::unit, PivotRule::integer};

// Both kindChanged() and params() index this by the current entry of kind_, for example 3 for
// VariantKind::rank. A new kind needs its caption at the same place in the constructor's list, or
// the dialog would generate another kind than it names.
constexpr VariantKind kinds[] = {VariantKind::unique,       VariantKind::freeUnknowns,
                                 VariantKind::inconsistent, VariantKind::rank,
                                 VariantKind::inverse,      VariantKind::determinant};

} // namespace

Variants::Variants(Prompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    setObjectName("Variants");
    setWindowTitle(tr8(texts::variantsTitle));

    kind_ = new QComboBox(this);
    kind_->setObjectName("kind");
    for (const char* caption :
         {texts::variantsKindUnique, texts::variantsKindFree, texts::variantsKindInconsistent,
          texts::variantsKindRank, texts::variantsKindInverse, texts::variantsKindDeterminant})
        kind_->addItem(tr8(caption));
    rows_ = spin(this, "rows", 1, maxHandoutRows, 4);
    cols_ = spin(this, "cols", 1, maxHandoutCols, 5);
    rank_ = spin(this, "rank", 1, maxHandoutCols, 3);
    free_ = spin(this, "freeCount", 1, maxHandoutCols - 1, 1);
    maxEntry_ = spin(this, "maxEntry", 1, 99, 9);
    denominators_ = spin(this, "denominators", 1, 99, 6);
    fractions_ = new QCheckBox(tr8(texts::variantsFractions), this);
    fractions_->setObjectName("fractions");
    // The steps the variants are checked by, and the key's solution shows: the window's
    // own method and pivot rule to begin with.
    method_ = new QComboBox(this);
    method_->setObjectName("method");
    for (const char* caption :
         {texts::methodClassicCaption, texts::methodGaussCaption, texts::methodJordanCaption})
        method_->addItem(tr8(caption));
    pivot_ = new QComboBox(this);
    pivot_->setObjectName("pivot");
    for (const char* caption :
         {texts::pivotFirstCaption, texts::pivotUnitCaption, texts::pivotIntegerCaption})
        pivot_->addItem(tr8(caption));
    // A stored name that is not recognised falls back to the classic method and the first pivot
    // rule. The settings are only read here: a choice made in the dialog is not written back.
    const QSettings settings = programSettings();
    const MethodChoice chosen{methodNamed(settings.value("calc/method").toString().toStdString())
                                  .value_or(Method::classic),
                              pivotRuleNamed(settings.value("calc/pivot").toString().toStdString())
                                  .value_or(PivotRule::first)};
    // The distance from the start of the array is the list index, so Method::jordan gives 2. A
    // method absent from the array would give 3, past the last caption, so each one the settings
    // can name has to be listed there.
    method_->setCurrentIndex(static_cast<int>(
        std::find(std::begin(methods), std::end(methods), chosen.method) - std::begin(methods)));
    pivot_->setCurrentIndex(static_cast<int>(
        std::find(std::begin(pivots), std::end(pivots), chosen.pivot) - std::begin(pivots)));
    fullSolution_ = new QCheckBox(tr8(texts::variantsFullSolution), this);
    fullSolution_->setObjectName("fullSolution");
    count_ = spin(this, "count", 1, maxHandoutVariants, 10);
    seed_ = new QLineEdit(this);
    seed_->setObjectName("seed");
    // This limits typing to digits, at most 19 of them, but still lets the field be emptied. The
    // random seeds stay below 2^62, that is at most 4611686018427387903, which has 19 digits as
    // well.
    seed_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{1,19}"), seed_));
    // 19 digits always fit the 64-bit seed.
    seed_->setText(QString::number(QRandomGenerator::system()->bounded(Q_INT64_C(1) << 62)));
    auto* newSeed = new QPushButton(tr8(texts::variantsNewSeed), this);
    newSeed->setObjectName("newSeed");
    connect(newSeed, &QPushButton::clicked, this, [this] {
        seed_->setText(QString::number(QRandomGenerator::system()->bounded(Q_INT64_C(1) << 62)));
    });
    auto* seedRow = new QHBoxLayout;
    seedRow->addWidget(seed_);
    seedRow->addWidget(newSeed);

    auto* form = new QFormLayout;
    form->addRow(tr8(texts::variantsKind), kind_);
    form->addRow(tr8(texts::variantsRows), rows_);
    form->addRow(tr8(texts::variantsCols), cols_);
    form->addRow(tr8(texts::variantsRank), rank_);
    form->addRow(tr8(texts::variantsFree), free_);
    form->addRow(tr8(texts::variantsMaxEntry), maxEntry_);
    form->addRow(tr8(texts::variantsDenominators), denominators_);
    form->addRow(QString(), fractions_);
    form->addRow(tr8(texts::variantsMethod), method_);
    form->addRow(tr8(texts::variantsPivot), pivot_);
    form->addRow(QString(), fullSolution_);
    form->addRow(tr8(texts::variantsCount), count_);
    form->addRow(tr8(texts::variantsSeed), seedRow);

    auto* makeButton = new QPushButton(tr8(texts::variantsMake), this);
    makeButton->setObjectName("make");
    makeButton->setDefault(true);
    message_ = new QLabel(this);
    message_->setObjectName("message");
    message_->setWordWrap(true);
    document_ = new QComboBox(this);
    document_->setObjectName("document");
    // Problems must stay the first entry: showDocument() and exportLatex() take index 0 for the
    // problems and any other index for the key.
    document_->addItem(tr8(texts::variantsProblems));
    document_->addItem(tr8(texts::variantsKey));
    preview_ = new QPlainTextEdit(this);
    preview_->setObjectName("preview");
    preview_->setReadOnly(true);
    preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    preview_->setMinimumSize(420, 320);
    exportPdf_ = new QPushButton(tr8(texts::exportPdfCaption), this);
    exportPdf_->setObjectName("exportPdf");
    exportLatex_ = new QPushButton(tr8(texts::exportLatexCaption), this);
    exportLatex_->setObjectName("exportLatex");
    auto* close = new QPushButton(tr8(texts::variantsClose), this);
    close->setObjectName("close");
    auto* exports = new QHBoxLayout;
    exports->addWidget(document_);
    exports->addWidget(exportPdf_);
    exports->addWidget(exportLatex_);
    exports->addStretch();
    exports->addWidget(close);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(makeButton);
    left->addWidget(message_);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(preview_);
    right->addLayout(exports);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left);
    all->addLayout(right, 1);

    // The signals are connected only after every widget exists and has its first value, so no
    // handler runs during the setup. The two calls at the end of the constructor therefore bring
    // the dialog into its first state.
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });
    connect(rows_, &QSpinBox::valueChanged, this, [this] { kindChanged(); });
    connect(document_, &QComboBox::currentIndexChanged, this, [this] { showDocument(); });
    // The full solution is a matter of how the key is written, not of what is generated: it is not
    // in params(), so the same set is simply shown again.
    connect(fullSolution_, &QCheckBox::toggled, this, [this] { showDocument(); });
    // Making and exporting run inside guarded() because they can throw, as exportLatex() does on a
    // failed save, and an exception must not escape into Qt's event loop.
    connect(makeButton, &QPushButton::clicked, this,
            [this] { guarded(prompts_, this, [this] { make(); }); });
    connect(exportPdf_, &QPushButton::clicked, this,
            [this] { guarded(prompts_, this, [this] { exportPdf(); }); });
    connect(exportLatex_, &QPushButton::clicked, this,
            [this] { guarded(prompts_, this, [this] { exportLatex(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    kindChanged();
    showDocument();
}

// Enabling a field here decides more than its look: params() passes on the rank, the free count
// and the fractions only while their widgets are enabled. For an inconsistent system, the rank is
// passed on and the free count is not.
void Variants::kindChanged() {
    const VariantKind kind = kinds[kind_->currentIndex()];
    // A free system's rank follows from its free unknowns; the other kinds with a full
    // rank take none.
    rank_->setEnabled(kind == VariantKind::rank || kind == VariantKind::inconsistent);
    free_->setEnabled(kind == VariantKind::freeUnknowns);
    const bool square = kind == VariantKind::inverse || kind == VariantKind::determinant;
    // With the starting 4 rows and 5 columns, choosing the determinant sets the columns to 4.
    // Nothing is connected to cols_, so this does not call kindChanged() again.
    if (square)
        cols_->setValue(rows_->value());
    fractions_->setEnabled(isSystem(kind) || kind == VariantKind::rank);
}

bool Variants::fullSolution() const {
    return fullSolution_->isChecked();
}

// A disabled field leaves its member at the default of VariantParams, whatever number it still
// displays. Qt also reports a child as disabled while its parent is, so this must be called with
// the dialog itself enabled.
VariantParams Variants::params() const {
    VariantParams p;
    p.kind = kinds[kind_->currentIndex()];
    p.rows = rows_->value();
    p.cols = cols_->value();
    if (rank_->isEnabled())
        p.rank = rank_->value();
    if (free_->isEnabled())
        p.freeCount = free_->value();
    p.maxEntry = maxEntry_->value();
    p.maxDenominator = denominators_->value();
    p.fractionAnswers = fractions_->isEnabled() && fractions_->isChecked();
    p.method = MethodChoice{methods[method_->currentIndex()], pivots[pivot_->currentIndex()]};
    p.count = count_->value();
    // Read as unsigned because 19 nines exceed a signed 64-bit number but fit an unsigned one. An
    // empty field reads as 0.
    p.seed = seed_->text().toULongLong();
    return p;
}

void Variants::make() {
    // The old set goes first, so that after a failure the preview is empty and the exports are
    // disabled, instead of showing variants that do not belong to the message.
    made_.reset();
    auto outcome = generateVariants(params());
    if (auto* failure = std::get_if<GenerationFailure>(&outcome))
        message_->setText(failure->outOfMemory ? tr8(texts::reductionOutOfMemory)
                                               : QString::fromStdString(failure->reason));
    else {
        // The outcome is deliberately not const: from a const one this would quietly copy the
        // whole set. It is moved from here, so the count below is taken from made_.
        made_ = std::move(std::get<GeneratedVariants>(outcome));
        message_->setText(tr8(texts::variantsMade).arg(made_->variants.size()));
    }
    showDocument();
}

// Brings the preview and the export buttons in line with made_. It must run after each change of
// made_, of the chosen document or of the full solution box.
void Variants::showDocument() {
    exportPdf_->setEnabled(made_.has_value());
    exportLatex_->setEnabled(made_.has_value());
    if (!made_) {
        preview_->clear();
        return;
    }
    preview_->setPlainText(joinedLines(document_->currentIndex() == 0
                                           ? problemLines(*made_)
                                           : answerKeyLines(*made_, fullSolution())));
}

QFileDialog* Variants::saveDialog(const char* name, const char* suffix,
                                  const QStringList& filters) {
    // The dialog is a child of this one, which deletes it. Each export creates its own on first
    // use and keeps it, so later exports reuse the same object.
    auto* dialog = new QFileDialog(this);
    dialog->setObjectName(name);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(tr8(suffix));
    dialog->setNameFilters(filters);
    return dialog;
}

void Variants::exportPdf() {
    if (!made_)
        return;
    if (!pdfDialog_)
        pdfDialog_ = saveDialog("variantsPdfDialog", texts::pdfSuffix, {tr8(texts::filterPdf)});
    if (!prompts_.runDialog(*pdfDialog_))
        return;
    // value(0) yields an empty name for an empty selection, where indexing the list would be out
    // of bounds.
    const QString fileName = pdfDialog_->selectedFiles().value(0);
    if (fileName.isEmpty())
        return;
    // The preview is the document: the problems or the key, as chosen beside the button.
    writePdf(*preview_, fileName,
             QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                         QPageLayout::Millimeter));
}

void Variants::exportLatex() {
    if (!made_)
        return;
    if (!latexDialog_)
        latexDialog_ =
            saveDialog("variantsLatexDialog", texts::latexSuffix,
                       {tr8(texts::filterLatexBrackets), tr8(texts::filterLatexParentheses)});
    if (!prompts_.runDialog(*latexDialog_))
        return;
    const QString fileName = latexDialog_->selectedFiles().value(0);
    if (fileName.isEmpty())
        return;
    // The name filter doubles as the choice of brackets. The comparison is with the filter's
    // displayed text, so it must come from the same constant the dialog was given; any other
    // filter means square brackets.
    const LatexBrackets brackets =
        latexDialog_->selectedNameFilter() == tr8(texts::filterLatexParentheses)
            ? LatexBrackets::pmatrix
            : LatexBrackets::bmatrix;
    const auto lines = document_->currentIndex() == 0
                           ? latexProblems(*made_, brackets)
                           : latexAnswerKey(*made_, brackets, fullSolution());
    // A returned reason means the save failed. Both texts go into one arg() call, so a "%2" within
    // the file name is not taken for a placeholder.
    if (const auto reason = saveWhole(fileName, joinedLines(lines).toUtf8()))
        throw Exception(tr8(texts::exportLatexFailed)
                            .arg(QDir::toNativeSeparators(fileName), *reason)
                            .toStdString());
}

} // namespace korvalen::ui
