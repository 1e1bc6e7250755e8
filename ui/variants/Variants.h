// "Варианты для контрольной": a dialog that makes variants of one exercise for a test
// (command/variant_generator.h), previews the problems or their key and exports either
// as PDF or LaTeX. Self-contained: the window opens it and knows nothing else of it.
#pragma once

#include "command/latex.h"
#include "command/variant_generator.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace korvalen::ui {

class Prompts;

// The largest handout: 8 equations in 8 unknowns with b, and 40 variants.
inline constexpr int maxHandoutRows = 8;
inline constexpr int maxHandoutCols = 9;
inline constexpr int maxHandoutVariants = 40;

class Variants : public QDialog {
    Q_OBJECT

public:
    explicit Variants(Prompts& prompts, QWidget* parent = nullptr);

    // The parameters the widgets hold.
    VariantParams params() const;
    // The variants last made; nothing before the first or after a refusal.
    const std::optional<GeneratedVariants>& made() const { return made_; }

public slots:
    // Makes the variants, or shows why they cannot be made.
    void make();
    void exportPdf();
    void exportLatex();

private:
    void kindChanged();
    // Whether the key holds each variant's full solution.
    bool fullSolution() const;
    void showDocument();
    QFileDialog* saveDialog(const char* name, const char* suffix, const QStringList& filters);

    Prompts& prompts_;
    QComboBox* kind_;
    QSpinBox* rows_;
    QSpinBox* cols_;
    QSpinBox* rank_;
    QSpinBox* free_;
    QSpinBox* maxEntry_;
    QSpinBox* denominators_;
    QCheckBox* fractions_;
    QComboBox* method_;
    QComboBox* pivot_;
    QCheckBox* fullSolution_;
    QSpinBox* count_;
    QLineEdit* seed_;
    QComboBox* document_;
    QPlainTextEdit* preview_;
    QLabel* message_;
    QPushButton* exportPdf_;
    QPushButton* exportLatex_;
    QFileDialog* pdfDialog_ = nullptr;
    QFileDialog* latexDialog_ = nullptr;
    std::optional<GeneratedVariants> made_;
};

} // namespace korvalen::ui
