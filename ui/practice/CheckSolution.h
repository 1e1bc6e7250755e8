// "Проверить решение": a worked chain of matrices pasted or opened, checked step by step
// on the reduction worker, each matrix listed with the verdict of the step that led to
// it; the first wrong step is highlighted and its wrong cells marked with their right
// values. A self-contained dialog: the window opens it and takes its request to start
// the practice mode from the last correct matrix.
#pragma once

#include "command/chain_check.h"
#include "command/steps.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace korvalen::ui {

class ReductionWorker;

// What a check found, filled on the worker and read once it has ended.
struct CheckFindings {
    struct Entry {
        std::int32_t chain = 1;
        std::int32_t index = 1;
        QString verdict; // the step's line; empty for a chain's first matrix
        bool right = true;
        std::vector<WrongCell> cells;
        std::optional<Step> matrix; // its texts, unless the chain is too large to keep
    };
    std::vector<Entry> entries;
    std::vector<QString> finals; // one per chain, in order
    QString error;               // why the chain could not be read
    bool oneMatrix = false;
    std::int32_t firstWrong = -1;  // index into entries
    std::optional<Step> lastRight; // the matrix the practice mode starts from
};

class CheckSolution final : public QDialog {
    Q_OBJECT

public:
    explicit CheckSolution(QString decimalSeparator, QWidget* parent = nullptr);
    ~CheckSolution() override;

    void setChainText(const QString& text);
    bool running() const;

    // Cells of the matrices kept for showing, in all; a larger chain shows only verdicts.
    static constexpr std::size_t keptCells = std::size_t(1) << 20;

protected:
    // Ctrl+Tab and Ctrl+Shift+Tab leave the chain's text, where Tab is a cell separator,
    // for the buttons: as in the main window, the way out by keyboard.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // "Открыть в «Решаю сам»": the last correct matrix, one row a line, cells between tabs.
    void practiceRequested(const QString& matrixText);

private:
    void check();
    void openFile();
    void ended();
    void showEntry(int row);

    QString separator_;
    QPlainTextEdit* text_;
    QPushButton* openButton_;
    QPushButton* checkButton_;
    QPushButton* cancelButton_;
    QPushButton* practiceButton_;
    QProgressBar* progress_;
    QListWidget* verdicts_;
    QTableWidget* matrix_;
    QLabel* status_;
    ReductionWorker* worker_;
    std::shared_ptr<CheckFindings> running_;
    std::shared_ptr<CheckFindings> findings_;
};

} // namespace korvalen::ui
