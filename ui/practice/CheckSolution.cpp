/*
 * Checks a chain of matrices typed, pasted or opened as text, and shows a verdict for each.
 * check() makes an empty CheckFindings and hands it to the worker with a copy of the text; the job
 * from checkJob fills it matrix by matrix. When the worker ends, ended() moves the result from
 * running_ to findings_, fills the list and selects a row, and that selection makes showEntry draw
 * the matrix. The dialog reads findings_ only, so it doesn't touch a result that is still being
 * filled.
 */
#include "ui/practice/CheckSolution.h"

#include "command/chain_text.h"
#include "command/text_decoding.h"
#include "ui/Texts.h"
#include "ui/keyboard/Announcer.h"
#include "ui/steps/ReductionWorker.h"

#include <QBrush>
#include <QColor>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvalen::ui {

namespace {

// The wrong step's colour, as the step view marks the cells a step changed.
const QColor wrongColour(255, 205, 205);

// A null name leaves the accessible name unset, so that Qt can take it from the widget's own text
// or title.
void describe(QWidget& w, const char* name, const char* description) {
    if (name)
        w.setAccessibleName(QString::fromUtf8(name));
    w.setAccessibleDescription(QString::fromUtf8(description));
}

// A button's name is its caption; its tip is its description too.
void describe(QPushButton& b, const char* tip) {
    b.setToolTip(QString::fromUtf8(tip));
    describe(b, nullptr, tip);
}

// Takes the cells' texts, not their values, so the matrix is shown, and passed on to practice, as
// the chain's text gave it.
Step stepOf(const ChainMatrix& m) {
    Step s;
    s.rows = m.rows;
    s.cols = m.cols;
    s.cells = m.texts;
    s.ops = m.ops;
    return s;
}

// The check itself, on the worker: the chain read and checked one matrix at a time.
ReductionJob checkJob(std::string text, std::string separator,
                      std::shared_ptr<CheckFindings> findings) {
    // The job owns its text and separator and shares the findings, so it needs nothing from the
    // dialog's widgets while it runs.
    return [text = std::move(text), separator = std::move(separator),
            findings](RunControl& control, ReductionOutcome& outcome) {
        ChainOptions options;
        options.decimalSeparator = separator;
        ChainReader reader(text, options);
        // The extra one keeps the total above zero even for an empty text; a text of 200 bytes has
        // a total of 201.
        control.total = static_cast<std::int64_t>(text.size()) + 1;
        std::optional<ChainChecker> checker;
        std::optional<Step> previous;
        // Zero stands for no chain yet: the first matrix, in chain 1, differs from it and so
        // creates the checker that the loop uses below.
        std::int32_t chain = 0;
        std::size_t kept = 0;
        // Called when the chain number changes and at the end of the text, but not after a read
        // error, so a broken chain gets no final verdict. A chain of one matrix has no step to
        // judge and gets a fixed text instead.
        auto finishChain = [&] {
            if (!checker)
                return;
            if (checker->matrices() < 2) {
                findings->oneMatrix = true;
                findings->finals.push_back(QString::fromUtf8(texts::checkOneMatrix));
                return;
            }
            findings->finals.push_back(QString::fromStdString(checker->finish().line));
        };
        for (;;) {
            // The stop flag is looked at once per matrix, so a cancel takes effect between
            // matrices. The findings are then incomplete, and ended() drops them.
            if (control.stop) {
                outcome.end = ReductionOutcome::End::cancelled;
                return;
            }
            ChainItem item = reader.next();
            control.done = static_cast<std::int64_t>(reader.consumed());
            if (auto* error = std::get_if<ChainError>(&item)) {
                // The entries read before the error stay in the findings and are still listed.
                findings->error = QString::fromStdString(describeChainError(*error));
                break;
            }
            if (std::holds_alternative<ChainEnd>(item)) {
                finishChain();
                break;
            }
            const ChainMatrix& m = std::get<ChainMatrix>(item);
            // The old chain must be finished before emplace replaces its checker. Clearing
            // previous keeps a matrix of one chain from being taken as the predecessor of another
            // chain's first.
            if (m.chain != chain) {
                finishChain();
                checker.emplace();
                chain = m.chain;
                previous.reset();
            }
            CheckFindings::Entry entry;
            entry.chain = m.chain;
            entry.index = m.index;
            // A chain's first matrix has no step before it and so no verdict; its entry keeps the
            // default of being right.
            if (auto verdict = checker->add(m)) {
                entry.verdict = QString::fromStdString(verdict->line);
                entry.right = verdict->right;
                entry.cells = verdict->cells;
            }
            Step step = stepOf(m);
            // The sum also counts matrices that aren't kept, so once the limit is passed no later
            // one is kept either. With 10000 cells each, the first 104 matrices make 1040000 and
            // fit in 1048576; the 105th brings 1050000 and is listed by verdict only.
            kept += m.values.size();
            if (kept <= CheckSolution::keptCells)
                entry.matrix = step;
            // Done once, for the first wrong step: the entry's index is the size before it is
            // added, and previous still holds the matrix before the error. If matrix 4 of a single
            // chain is wrong, firstWrong is 3 and lastRight is matrix 3.
            if (!entry.right && findings->firstWrong < 0) {
                findings->firstWrong = static_cast<std::int32_t>(findings->entries.size());
                findings->lastRight = previous;
            }
            // Kept for matrices over the limit too, so that practice can start from a chain too
            // large to show.
            previous = std::move(step);
            // The verdict is copied here, before the next line moves the entry away.
            outcome.lines.push_back(entry.verdict);
            findings->entries.push_back(std::move(entry));
        }
        // With no wrong step, practice starts from the last matrix read; if none was read,
        // lastRight stays empty.
        if (findings->firstWrong < 0)
            findings->lastRight = previous;
        control.done = control.total.load();
    };
}

} // namespace

CheckSolution::CheckSolution(QString decimalSeparator, QWidget* parent)
    : QDialog(parent), separator_(std::move(decimalSeparator)), text_(new QPlainTextEdit(this)),
      openButton_(new QPushButton(QString::fromUtf8(texts::checkOpenFile), this)),
      checkButton_(new QPushButton(QString::fromUtf8(texts::checkRun), this)),
      cancelButton_(new QPushButton(QString::fromUtf8(texts::checkCancel), this)),
      practiceButton_(new QPushButton(QString::fromUtf8(texts::checkOpenPractice), this)),
      progress_(new QProgressBar(this)), verdicts_(new QListWidget(this)),
      matrix_(new QTableWidget(this)), status_(new QLabel(this)),
      worker_(new ReductionWorker(this)) {
    setObjectName("CheckSolution");
    setWindowTitle(QString::fromUtf8(texts::checkCaption));
    text_->setObjectName("chainText");
    text_->setPlaceholderText(QString::fromUtf8(texts::checkPlaceholder));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    openButton_->setObjectName("openFile");
    checkButton_->setObjectName("check");
    cancelButton_->setObjectName("cancel");
    practiceButton_->setObjectName("openPractice");
    progress_->setObjectName("progress");
    verdicts_->setObjectName("verdicts");
    matrix_->setObjectName("matrix");
    status_->setObjectName("status");
    matrix_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cancelButton_->setEnabled(false);
    practiceButton_->setEnabled(false);
    progress_->setVisible(false);
    checkButton_->setDefault(true);
    auto* close = new QPushButton(QString::fromUtf8(texts::checkClose), this);
    close->setObjectName("close");
    describe(*this, nullptr, texts::checkDescription);
    describe(*text_, texts::checkTextName, texts::checkTextDescription);
    describe(*openButton_, texts::checkOpenFileTip);
    describe(*checkButton_, texts::checkRunTip);
    describe(*cancelButton_, texts::checkCancelTip);
    describe(*practiceButton_, texts::checkOpenPracticeTip);
    describe(*close, texts::checkCloseTip);
    describe(*progress_, texts::checkProgressName, texts::checkProgressDescription);
    describe(*verdicts_, texts::checkVerdictsName, texts::checkVerdictsDescription);
    describe(*matrix_, texts::checkMatrixName, texts::checkMatrixDescription);
    // The status label's name is its text, which changes.
    describe(*status_, nullptr, texts::checkStatusDescription);

    auto* results = new QWidget(this);
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->addWidget(verdicts_, 2);
    resultsLayout->addWidget(matrix_, 3);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(text_);
    splitter->addWidget(results);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openButton_);
    buttons->addWidget(checkButton_);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(progress_, 1);
    buttons->addWidget(practiceButton_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    Announcer::install(*buttons);
    resize(900, 600);

    text_->installEventFilter(this);
    connect(checkButton_, &QPushButton::clicked, this, &CheckSolution::check);
    connect(cancelButton_, &QPushButton::clicked, worker_, &ReductionWorker::cancel);
    connect(openButton_, &QPushButton::clicked, this, &CheckSolution::openFile);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(worker_, &ReductionWorker::ended, this, &CheckSolution::ended);
    connect(worker_, &ReductionWorker::progressed, this, [this](qint64 done, qint64 total) {
        // The counts are 64-bit and the bar takes int, so progress is scaled to thousandths: 50 of
        // 200 gives 250. Setting the range here also ends the busy display that check() starts.
        progress_->setRange(0, 1000);
        progress_->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
    });
    connect(verdicts_, &QListWidget::currentRowChanged, this, &CheckSolution::showEntry);
    connect(practiceButton_, &QPushButton::clicked, this, [this] {
        if (!findings_ || !findings_->lastRight)
            return;
        // Rows end in a newline and cells are parted by tabs, so a matrix with rows 1 2 and 3 4
        // becomes two lines of two cells.
        const Step& m = *findings_->lastRight;
        QString out;
        for (std::int32_t r = 0; r < m.rows; ++r) {
            QStringList row;
            for (std::int32_t c = 0; c < m.cols; ++c)
                row << QString::fromStdString(m.cell(r, c));
            out += row.join('\t') + '\n';
        }
        emit practiceRequested(out);
    });
}

CheckSolution::~CheckSolution() = default;

bool CheckSolution::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Plain Tab goes on to the editor. With Ctrl, focus moves forward only for Tab without
        // Shift; Backtab, or Tab with Shift, moves it back.
        if (tab && (key->modifiers() & Qt::ControlModifier) &&
            !(key->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
            focusNextPrevChild(key->key() == Qt::Key_Tab &&
                               !(key->modifiers() & Qt::ShiftModifier));
            // Marks the key as handled, so the editor doesn't act on it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CheckSolution::setChainText(const QString& text) {
    text_->setPlainText(text);
}

bool CheckSolution::running() const {
    return worker_->running();
}

void CheckSolution::openFile() {
    const QString path =
        QFileDialog::getOpenFileName(this, QString::fromUtf8(texts::checkCaption), QString(),
                                     QString::fromUtf8(texts::checkFileFilter));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        status_->setText(file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    // The view carries the file's length, so a zero byte inside doesn't cut the text short. The
    // editor's text is replaced only when decoding succeeds.
    auto decoded =
        decodeText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (auto* text = std::get_if<DecodedText>(&decoded))
        text_->setPlainText(QString::fromStdString(text->utf8));
    else
        status_->setText(path);
}

void CheckSolution::check() {
    if (worker_->running())
        return;
    running_ = std::make_shared<CheckFindings>();
    verdicts_->clear();
    matrix_->clear();
    matrix_->setRowCount(0);
    matrix_->setColumnCount(0);
    status_->clear();
    practiceButton_->setEnabled(false);
    checkButton_->setEnabled(false);
    cancelButton_->setEnabled(true);
    // An equal minimum and maximum make the bar show a busy state until the first progress report
    // sets a real range.
    progress_->setRange(0, 0);
    progress_->setVisible(true);
    // The text is copied as UTF-8 at this moment, so edits made during the check don't affect it.
    worker_->start(
        checkJob(text_->toPlainText().toStdString(), separator_.toStdString(), running_));
}

void CheckSolution::ended() {
    const ReductionOutcome outcome = worker_->takeOutcome();
    checkButton_->setEnabled(true);
    cancelButton_->setEnabled(false);
    progress_->setVisible(false);
    // Must come before a row is selected below, since showEntry reads findings_.
    findings_ = std::move(running_);
    if (outcome.end == ReductionOutcome::End::cancelled) {
        findings_.reset();
        status_->setText(QString::fromUtf8(texts::checkCancelled));
        Announcer::tell(*this, status_->text());
        return;
    }
    if (outcome.end != ReductionOutcome::End::finished) {
        status_->setText(QString::fromStdString(outcome.failure));
        Announcer::tell(*this, status_->text());
        findings_.reset();
        return;
    }
    // Chains are numbered in order, so the last entry tells whether there is more than one; only
    // then do the names carry the chain's number.
    const bool several = !findings_->entries.empty() && findings_->entries.back().chain > 1;
    std::size_t final = 0;
    for (std::size_t i = 0; i < findings_->entries.size(); ++i) {
        // Verdicts of whole chains stand between the matrices, so list rows and entry indexes
        // drift apart. For chains of 3 and 2 matrices, row 3 is the first chain's final verdict
        // and entry 3 stands in row 4.
        const CheckFindings::Entry& e = findings_->entries[i];
        // A chain's final verdict after its last matrix.
        if (i > 0 && findings_->entries[i - 1].chain != e.chain && final < findings_->finals.size())
            new QListWidgetItem(findings_->finals[final++], verdicts_);
        const QString name =
            several ? QString::fromUtf8(texts::checkChainMatrix).arg(e.chain).arg(e.index)
                    : QString::fromUtf8(texts::checkMatrix).arg(e.index);
        auto* item = new QListWidgetItem(e.verdict.isEmpty() ? name : name + " \u2014 " + e.verdict,
                                         verdicts_);
        // The entry's index travels with the row; rows of final verdicts have none, which is how
        // they are told apart.
        item->setData(Qt::UserRole, static_cast<int>(i));
        if (!e.right) {
            item->setBackground(wrongColour);
            if (static_cast<std::int32_t>(i) == findings_->firstWrong) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
        }
    }
    // The last chain has no following matrix to trigger its verdict in the loop above, so it is
    // added here.
    for (; final < findings_->finals.size(); ++final)
        new QListWidgetItem(findings_->finals[final], verdicts_);

    // A read error outranks the other messages, even when steps were checked before it. For a
    // wrong step the number shown is the matrix's index less one, as matrix 4 is reached by step
    // 3.
    if (!findings_->error.isEmpty())
        status_->setText(findings_->error);
    else if (findings_->entries.empty())
        status_->setText(QString::fromUtf8(texts::checkEmpty));
    else if (findings_->firstWrong >= 0)
        status_->setText(
            QString::fromUtf8(texts::checkFirstWrong)
                .arg(findings_->entries[static_cast<std::size_t>(findings_->firstWrong)].index -
                     1));
    else if (findings_->oneMatrix)
        status_->setText(QString::fromUtf8(texts::checkOneMatrix));
    else
        status_->setText(QString::fromUtf8(texts::checkAllRight));
    practiceButton_->setEnabled(findings_->lastRight.has_value());
    // Heard at once: the first wrong step's own line names the cell and the right value;
    // else the chain's last verdict says where the solution ended.
    QString heard = status_->text();
    // After a read error the finals can only belong to chains before the broken one, so they
    // aren't announced.
    if (findings_->firstWrong >= 0)
        heard += QStringLiteral(". ") +
                 findings_->entries[static_cast<std::size_t>(findings_->firstWrong)].verdict;
    else if (!findings_->finals.empty() && findings_->error.isEmpty())
        heard += QStringLiteral(". ") + findings_->finals.back();
    Announcer::tell(*this, heard);

    // The first wrong step is the one to look at; else the last matrix.
    const int show = findings_->firstWrong >= 0 ? findings_->firstWrong
                                                : static_cast<int>(findings_->entries.size()) - 1;
    // With no entries show is -1 and no row matches. Otherwise the row is found by its stored
    // index, and selecting it draws the matrix through showEntry.
    for (int row = 0; row < verdicts_->count(); ++row)
        if (verdicts_->item(row)->data(Qt::UserRole).isValid() &&
            verdicts_->item(row)->data(Qt::UserRole).toInt() == show) {
            verdicts_->setCurrentRow(row);
            break;
        }
}

void CheckSolution::showEntry(int row) {
    // Cleared first, so that each early return below leaves an empty grid.
    matrix_->clear();
    matrix_->setRowCount(0);
    matrix_->setColumnCount(0);
    if (!findings_ || row < 0 || row >= verdicts_->count())
        return;
    const QVariant index = verdicts_->item(row)->data(Qt::UserRole);
    // A final verdict's row has no index; without this test toInt() would give 0 and show the
    // first matrix.
    if (!index.isValid())
        return;
    const CheckFindings::Entry& e = findings_->entries[static_cast<std::size_t>(index.toInt())];
    if (!e.matrix) {
        matrix_->setRowCount(1);
        matrix_->setColumnCount(1);
        matrix_->setItem(0, 0, new QTableWidgetItem(QString::fromUtf8(texts::checkNotShown)));
        return;
    }
    const Step& m = *e.matrix;
    matrix_->setRowCount(m.rows);
    matrix_->setColumnCount(m.cols);
    for (std::int32_t r = 0; r < m.rows; ++r)
        for (std::int32_t c = 0; c < m.cols; ++c)
            matrix_->setItem(r, c, new QTableWidgetItem(QString::fromStdString(m.cell(r, c))));
    for (const WrongCell& cell : e.cells) {
        // Wrong cells are numbered from 1 and the grid from 0. A cell beyond the matrix has no
        // item, and item() would return null for it.
        if (cell.row > m.rows || cell.col > m.cols)
            continue;
        QTableWidgetItem* item = matrix_->item(cell.row - 1, cell.col - 1);
        // Not by colour alone: bold and underlined too, and told to a screen reader.
        item->setBackground(wrongColour);
        QFont marked = item->font();
        marked.setBold(true);
        marked.setUnderline(true);
        item->setFont(marked);
        // The finding is const, so a copy is reduced to lowest terms for display: 2/4 reads 1/2,
        // and 6/3 reads 2.
        mpq_class expected = cell.expected;
        expected.canonicalize();
        const QString right = QString::fromStdString(expected.get_str());
        item->setToolTip(QString::fromUtf8(texts::checkShouldBe).arg(right));
        item->setData(Qt::AccessibleDescriptionRole,
                      QString::fromUtf8(texts::checkWrongCell).arg(right));
    }
    // Done last, so that the widths fit the filled cells with their bold type.
    matrix_->resizeColumnsToContents();
}

} // namespace korvalen::ui
