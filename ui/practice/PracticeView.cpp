/*
 * Turns a student's row operations into exact steps on a matrix and shows the matrix, the verdict
 * and the history that follow. Typed operations and those given with the buttons all go as text
 * through applyText(), which parses them and pushes one command on the undo stack; the push runs
 * applyOps(), and an undo runs undoStep(). Both change session_ and then call refresh(), which
 * sets the widgets again from the session. A successful start() has to come first. Reports and
 * matrices for the rest of the window leave as signals.
 */
#include "ui/practice/PracticeView.h"

#include "command/exact_block.h"
#include "command/op_typography.h"
#include "command/operations.h"
#include "command/report_writer.h"
#include "command/solution.h"
#include "engine/matrix.h"
#include "ui/Texts.h"
#include "ui/keyboard/Announcer.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include <gmpxx.h>

#include <algorithm>
#include <exception>
#include <set>
#include <string>

namespace korvalen::ui {

namespace t = texts::practice;

// One step of the student's, as the undo stack holds it: made again and taken back
// through the panel's session.
class PracticeStepCommand : public QUndoCommand {
public:
    // The loop reads ops_, not the parameter, which has been moved from by then. All the
    // operations of one line make a single command, so one undo takes the whole line back.
    PracticeStepCommand(PracticeView& view, std::vector<RowOp> ops)
        : view_(view), ops_(std::move(ops)) {
        QStringList text;
        for (const RowOp& op : ops_)
            text << QString::fromStdString(textbookOp(op));
        setText(text.join(", "));
    }
    // QUndoStack::push() calls this at once, so the first application happens here too; applying
    // the operations before the push would do them twice.
    void redo() override { view_.applyOps(ops_); }
    // Needs no operations: the stack undoes in reverse order, so the session's latest step is the
    // one this command made.
    void undo() override { view_.undoStep(); }

private:
    // The view owns the stack and clears it in its destructor, so the reference stays valid as
    // long as the command is on that stack.
    PracticeView& view_;
    std::vector<RowOp> ops_;
};

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// A button's accessible name is its caption; its tip describes it to a screen reader too.
QPushButton* button(const char* caption, const char* tip, const char* name, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setToolTip(QString::fromUtf8(tip));
    b->setAccessibleDescription(QString::fromUtf8(tip));
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A label's accessible name stays its text, which changes; only its role is described.
QLabel* label(const char* name, const char* description, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setAccessibleDescription(QString::fromUtf8(description));
    return l;
}

void describe(QWidget& w, const char* name, const char* description) {
    w.setAccessibleName(QString::fromUtf8(name));
    w.setAccessibleDescription(QString::fromUtf8(description));
}

// Copies each cell's text as the matrix writes it, for callers that take a grid's texts and not a
// matrix: the solution report and the transfer to the grid.
GridTexts textsOf(const matrix& m) {
    GridTexts grid(rasm{m.rows(), m.cols()});
    for (std::int32_t r = 0; r < m.rows(); ++r)
        for (std::int32_t c = 0; c < m.cols(); ++c)
            grid.text(r, c) = m.text(r, c);
    return grid;
}

} // namespace

// Every widget must exist before the refresh() at the end, which reads the pointers without
// checking them. No session exists yet, so that call leaves the lines and the session's buttons
// disabled until start() succeeds.
PracticeView::PracticeView(QWidget* parent) : QWidget(parent), undoStack_(new QUndoStack(this)) {
    setObjectName(QStringLiteral("PracticeView"));
    describe(*this, t::panelName, t::panelDescription);
    auto* layout = new QVBoxLayout(this);

    auto* noteRow = new QHBoxLayout;
    gridNote_ = label("gridNote", t::gridNoteDescription, this);
    gridNote_->setText(QString::fromUtf8(t::gridChanged));
    restart_ = button(t::restartButton, t::restartTip, "restartButton", this);
    noteRow->addWidget(gridNote_, 1);
    noteRow->addWidget(restart_);
    layout->addLayout(noteRow);
    gridNote_->hide();
    restart_->hide();

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("practiceTable"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    describe(*table_, t::tableName, t::tableDescription);
    layout->addWidget(table_, 2);

    line_ = new QLineEdit(this);
    line_->setObjectName(QStringLiteral("operationLine"));
    line_->setPlaceholderText(QString::fromUtf8(t::operationPlaceholder));
    line_->setToolTip(QString::fromUtf8(t::operationTip));
    describe(*line_, t::operationName, t::operationDescription);
    layout->addWidget(line_);
    error_ = label("operationError", t::errorDescription, this);
    error_->hide();
    layout->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    auto* exchange = button(t::exchangeButton, t::exchangeTip, "exchangeButton", this);
    factor_ = new QLineEdit(this);
    factor_->setObjectName(QStringLiteral("factor"));
    factor_->setPlaceholderText(QString::fromUtf8(t::factorPlaceholder));
    factor_->setToolTip(QString::fromUtf8(t::factorTip));
    describe(*factor_, t::factorName, t::factorTip);
    // Room for about ten digits in the current font; longer factors scroll within the field.
    factor_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    auto* scale = button(t::scaleButton, t::scaleTip, "scaleButton", this);
    auto* add = button(t::addButton, t::addTip, "addButton", this);
    buttons->addWidget(exchange);
    buttons->addWidget(factor_);
    buttons->addWidget(scale);
    buttons->addWidget(add);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    verdict_ = label("verdict", t::verdictDescription, this);
    warnings_ = label("warnings", t::warningsDescription, this);
    hint_ = label("hint", t::hintDescription, this);
    layout->addWidget(verdict_);
    layout->addWidget(warnings_);
    layout->addWidget(hint_);
    warnings_->hide();
    hint_->hide();

    auto* more = new QHBoxLayout;
    auto* hint = button(t::hintButton, t::hintTip, "hintButton", this);
    auto* solution = button(t::solutionButton, t::solutionTip, "solutionButton", this);
    auto* toReport = button(t::toReportButton, t::toReportTip, "toReportButton", this);
    auto* copy = button(t::copyButton, t::copyTip, "copyButton", this);
    auto* toGrid = button(t::toGridButton, t::toGridTip, "toGridButton", this);
    for (QPushButton* b : {hint, solution, toReport, copy, toGrid})
        more->addWidget(b);
    more->addStretch(1);
    layout->addLayout(more);

    history_ = new QPlainTextEdit(this);
    history_->setObjectName(QStringLiteral("history"));
    history_->setReadOnly(true);
    history_->setLineWrapMode(QPlainTextEdit::NoWrap);
    history_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    describe(*history_, t::historyName, t::historyDescription);
    layout->addWidget(history_, 3);

    needSession_ = {exchange, scale, add, hint, solution, toReport, copy, toGrid};
    // These buttons must be in needSession_ as well: refresh() enables from that list and only
    // disables from this one, so a button listed here alone would stay off after its first run.
    waitForRun_ = {hint, solution, toReport, toGrid};

    // No exception may leave a handler into Qt's frames: a failure (no memory for a
    // hint's run, say) is shown where the panel shows refusals.
    const auto on = [this](auto* sender, auto signal, void (PracticeView::*slot)()) {
        // The lambda takes no argument, so the checked flag of clicked() is dropped and one helper
        // serves both kinds of signal. With the view as context object, the connection ends when
        // the view does.
        connect(sender, signal, this, [this, slot] { safely([this, slot] { (this->*slot)(); }); });
    };
    // A refused line stays as typed, so that the student can correct it.
    connect(line_, &QLineEdit::returnPressed, this, [this] {
        safely([this] {
            // Set, not cleared: the line's own undo starts afresh, so that Ctrl+Z
            // there takes back the step, not the typing of it.
            if (applyText(line_->text()))
                line_->setText(QString());
        });
    });
    on(factor_, &QLineEdit::returnPressed, &PracticeView::scaleSelected);
    // A click, not the keys: walking the table with the arrows leaves a typed factor.
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        safely([this, row, column] { suggestFactor(row, column); });
    });
    on(exchange, &QPushButton::clicked, &PracticeView::exchangeSelected);
    on(scale, &QPushButton::clicked, &PracticeView::scaleSelected);
    on(add, &QPushButton::clicked, &PracticeView::addSelected);
    on(hint, &QPushButton::clicked, &PracticeView::showHint);
    on(solution, &QPushButton::clicked, &PracticeView::showSolution);
    on(toReport, &QPushButton::clicked, &PracticeView::sendToReport);
    on(copy, &QPushButton::clicked, &PracticeView::copyChain);
    on(toGrid, &QPushButton::clicked, &PracticeView::sendToGrid);
    connect(restart_, &QPushButton::clicked, this, &PracticeView::restartRequested);
    line_->installEventFilter(this);
    factor_->installEventFilter(this);
    refresh();
}

// Qt offers a key to the focused widget as ShortcutOverride before it runs a shortcut, and a line
// edit claims the undo and redo keys even with nothing to undo. Returning true here keeps the
// event from the line, so the claim is never made. While the line has typing of its own to undo,
// the event goes on to it as usual.
bool PracticeView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && (watched == line_ || watched == factor_)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto* line = static_cast<QLineEdit*>(watched);
        if ((key->matches(QKeySequence::Undo) && !line->isUndoAvailable()) ||
            (key->matches(QKeySequence::Redo) && !line->isRedoAvailable())) {
            // Not accepted: the window's shortcut runs instead of the line.
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The stack is a child object, which the base class would delete only after session_ and the other
// members are gone; hence the explicit clear.
PracticeView::~PracticeView() {
    // The commands call back into the session: they go first.
    undoStack_->clear();
}

bool PracticeView::start(const GridTexts& texts, const RowOpTextOptions& options) {
    // The old commands hold operations made for the old matrix, so they go before the session is
    // replaced. Clearing the stack deletes them without calling undo().
    undoStack_->clear();
    // Dropped before the new texts are read, so a refusal cannot leave the previous matrix on show
    // as if it were the new one.
    session_.reset();
    options_ = options;
    gridNote_->hide();
    restart_->hide();
    hint_->hide();
    auto started = PracticeSession::fromTexts(texts, options);
    if (const auto* refused = std::get_if<Refusal>(&started)) {
        refresh();
        // The refusal counts rows and columns from 0, the message from 1: row 0, column 2 is
        // reported as 1 and 3.
        showError(
            q(refused->message) + QStringLiteral(": ") +
            QString::fromUtf8(texts::cellPosition).arg(refused->row + 1).arg(refused->col + 1));
        return false;
    }
    session_.emplace(std::move(std::get<PracticeSession>(started)));
    refresh();
    emit stepsChanged();
    return true;
}

void PracticeView::setRunUnderWay(bool running) {
    // The flag is only stored; refresh() weighs it together with the session. The end of a run
    // therefore does not enable the buttons of a panel that has no session.
    runUnderWay_ = running;
    refresh();
}

void PracticeView::setRightHandSide(bool on) {
    // Changes what the verdict label shows and makes no step, so nothing goes on the undo stack.
    rightHandSide_ = on;
    refresh();
}

bool PracticeView::applyText(const QString& text) {
    if (!session_) {
        showError(QString::fromUtf8(t::noStart));
        return false;
    }
    // The result holds either an error or the operations. Nothing has been changed at this point,
    // so a refusal leaves the session and the undo stack as they were.
    const auto read = parseRowOperation(text.toStdString(), session_->rows(), options_);
    if (const auto* error = std::get_if<RowOpTextError>(&read)) {
        showError(QString::fromUtf8(t::errorAt)
                      .arg(error->operation)
                      .arg(error->column)
                      .arg(q(error->message)));
        // The cursor where the problem is, when it is in the line's one operation (the
        // column counts from the operation's first character, past leading blanks).
        if (error->operation == 1 && !text.contains(QStringLiteral(", "))) {
            int lead = 0;
            while (lead < text.size() && text.at(lead).isSpace())
                ++lead;
            // The column counts from 1 and the cursor from 0. With two leading blanks and an error
            // at column 7, the cursor goes to 2 + 7 - 1 = 8, just before the character meant. The
            // clamp covers a column past the end of the text.
            line_->setCursorPosition(
                std::clamp(lead + error->column - 1, 0, static_cast<int>(text.size())));
        }
        return false;
    }
    // Hidden before the push, not after it: if applying the step throws, safely() shows the
    // failure and it has to stay visible.
    error_->hide();
    // The stack takes ownership of the command and runs its redo() inside push(), so the step has
    // been applied and shown when this returns.
    undoStack_->push(new PracticeStepCommand(*this, std::get<std::vector<RowOp>>(read)));
    return true;
}

// Runs for a new step and for a redo alike. The session is there without a check: applyText()
// pushes a command only when there is one, and start() clears the stack before it drops it.
void PracticeView::applyOps(const std::vector<RowOp>& ops) {
    session_->apply(ops);
    // The hint was worked out for the matrix before this step.
    hint_->hide();
    // Has to come before the announcement, because standing() reads the labels that refresh()
    // sets.
    refresh();
    QStringList words;
    for (const RowOp& op : ops)
        words << q(opInWords(op));
    Announcer::tell(
        *this,
        QString::fromUtf8(t::stepAnnounced).arg(words.join(QStringLiteral(", ")), standing()));
    emit stepsChanged();
}

// The counterpart of applyOps(), in the same order: session, hint, widgets, announcement, signal.
void PracticeView::undoStep() {
    session_->undo();
    hint_->hide();
    refresh();
    Announcer::tell(*this, QString::fromUtf8(t::undoAnnounced).arg(standing()));
    emit stepsChanged();
}

// Reads the labels and not the session, so it is right only after refresh(). A verdict "V" with
// the remarks "A" and "B" on two lines becomes "V. A. B".
QString PracticeView::standing() const {
    // The verdict and the step's remarks, as the panel shows them (the solution's lines
    // too, when the right side is on).
    QString text = verdict_->text();
    if (!warnings_->text().isEmpty())
        text += QStringLiteral(". ") + warnings_->text();
    return text.replace(QLatin1Char('\n'), QStringLiteral(". "));
}

// The note and the button stay until the next start(); the session and its steps are left alone.
// Further changes of the grid announce the note again.
void PracticeView::gridChanged() {
    gridNote_->show();
    restart_->show();
    Announcer::tell(*this, gridNote_->text());
}

// The set puts the rows in ascending order whatever order they were selected in, so the first of
// two is always the upper one. Rows count from 0 here and from 1 in the operations' text.
std::vector<int> PracticeView::selectedRows() const {
    std::set<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        rows.insert(index.row());
    return {rows.begin(), rows.end()};
}

// An empty field gives an empty string, which the callers put into the operation as it is; the
// parser decides what to make of it.
QString PracticeView::factorText() const {
    return factor_->text().trimmed();
}

void PracticeView::suggestFactor(int row, int column) {
    // The factor that does what a pivot step does to the clicked entry a of the current
    // row: one selected row is scaled by 1/a, so that a becomes 1; with two selected
    // rows the other one's entry b in that column is the pivot, and the current row
    // plus (-a/b) times it has 0 there. So the mouse alone can make every step.
    if (!session_)
        return;
    const matrix& m = session_->current();
    // The table is as large as the matrix after refresh(), but the indices come from a signal, so
    // they are checked before m.at() is used.
    if (row < 0 || column < 0 || row >= m.rows() || column >= m.cols())
        return;
    const mpq_class& a = m.at(row, column).value();
    const std::vector<int> rows = selectedRows();
    mpq_class factor;
    // The clicked row must itself be selected: a Ctrl+click that has just deselected it suggests
    // nothing. An entry of 4 gives the factor 1/4.
    if (rows.size() == 1 && rows[0] == row) {
        // Zero has no reciprocal, and GMP does not return from a division by zero. The field keeps
        // what it had.
        if (sgn(a) == 0)
            return;
        factor = 1 / a;
    } else if (rows.size() == 2 && std::find(rows.begin(), rows.end(), row) != rows.end()) {
        const int source = rows[0] == row ? rows[1] : rows[0];
        const mpq_class& b = m.at(source, column).value();
        // A zero b cannot serve as pivot, and with a zero a there is nothing to eliminate.
        if (sgn(a) == 0 || sgn(b) == 0)
            return;
        // With a = 3 in the clicked row and b = 2 in the other, the factor is -3/2, and 3 + (-3/2)
        // * 2 = 0.
        factor = -a / b;
    } else {
        return;
    }
    // Written as a fraction, or as a plain integer when the denominator is 1, so the decimal
    // separator plays no part.
    factor_->setText(q(factor.get_str()));
}

// Writes the operation as the student would type it, so that it is parsed, recorded and announced
// like a typed one. Selected rows 0 and 2 give "R1 <-> R3".
void PracticeView::exchangeSelected() {
    const std::vector<int> rows = selectedRows();
    if (rows.size() != 2)
        return showError(QString::fromUtf8(t::selectTwoRows));
    applyText(QStringLiteral("R%1 <-> R%2").arg(rows[0] + 1).arg(rows[1] + 1));
}

void PracticeView::scaleSelected() {
    // Goes by the current row, not by the selection, so several selected rows do not matter: only
    // the current one is scaled. Row 1 with the factor 1/2 gives "R2 *= 1/2".
    const int row = table_->currentRow();
    if (row < 0)
        return showError(QString::fromUtf8(t::selectOneRow));
    applyText(QStringLiteral("R%1 *= %2").arg(row + 1).arg(factorText()));
}

void PracticeView::addSelected() {
    // The current row changes; the other selected row is added to it.
    const int target = table_->currentRow();
    const std::vector<int> rows = selectedRows();
    if (rows.size() != 2 || std::find(rows.begin(), rows.end(), target) == rows.end())
        return showError(QString::fromUtf8(t::selectTwoRows));
    // With rows 0 and 2 selected, row 2 current and the factor -3, the source is row 0 and the
    // text "R3 += -3 R1".
    const int source = rows[0] == target ? rows[1] : rows[0];
    applyText(QStringLiteral("R%1 += %2 R%3").arg(target + 1).arg(factorText()).arg(source + 1));
}

void PracticeView::showHint() {
    // The button is disabled in these cases, but this is a public slot that can be called without
    // it.
    if (!session_ || runUnderWay_)
        return;
    const std::optional<RowOp> next = session_->hint();
    hint_->setText(next ? QString::fromUtf8(t::hintIs).arg(q(textbookOp(*next)))
                        : QString::fromUtf8(t::noHint));
    // The label has the notation and its tip the same operation in words. Without a hint the tip
    // is emptied, so that an earlier one does not linger.
    hint_->setToolTip(next ? q(opInWords(*next)) : QString());
    hint_->show();
    // Said in words: a screen reader may not read "R₂ → R₂ − 3·R₁" as it is meant.
    Announcer::tell(*this,
                    next ? QString::fromUtf8(t::hintIs).arg(q(opInWords(*next))) : hint_->text());
}

// Reports on the matrix the student has reached, not on the one they started from. The reduction
// works on a copy of the texts, so the session and its history do not change.
void PracticeView::showSolution() {
    if (!session_ || runUnderWay_)
        return;
    ReduceOptions options;
    options.numberBound = NumberBound::unbounded; // the values are there already
    QStringList lines;
    for (const std::string& line : reportLines(textsOf(session_->current()), options))
        lines << q(line);
    emit reportRequested(lines);
}

QStringList PracticeView::chainLines() const {
    QStringList lines;
    if (!session_)
        return lines;
    // The writer's callback appends to the local list by reference, so the writer must not outlive
    // this function.
    ReportWriter report([&lines](const std::string& line) { lines << q(line); }, true);
    for (const Step& block : session_->chain())
        report.step(block);
    lines << QString() << q(session_->verdictLine());
    return lines;
}

// Only reads the session, so the dock can ask for the same chain twice in a row, once for each
// kind of brackets. Without a session the result is empty.
QString PracticeView::chainLatex(LatexBrackets brackets) const {
    if (!session_)
        return {};
    LatexOptions options;
    options.brackets = brackets;
    options.showOperations = true;
    QString text = QString::fromStdString(latexFragment(session_->chain(), options));
    return text + QLatin1Char('\n') + q(session_->verdictLine()) + QLatin1Char('\n');
}

// Without steps the clipboard keeps what it had. A run under way does not matter here, since
// neither the pane nor the grid is touched.
void PracticeView::copyChain() {
    if (hasSteps())
        QApplication::clipboard()->setText(chainLines().join(QLatin1Char('\n')) +
                                           QLatin1Char('\n'));
}

void PracticeView::sendToReport() {
    if (hasSteps() && !runUnderWay_) {
        // The order counts: the dock appends these lines to the pane on the first signal, and on
        // the second hands over the LaTeX that belongs to them.
        emit reportRequested(chainLines());
        emit chainReported();
    }
}

void PracticeView::sendToGrid() {
    // Unlike the report, this needs no step: a matrix that has only just been started can be sent
    // too.
    if (session_ && !runUnderWay_)
        emit toGridRequested(textsOf(session_->current()));
}

// Handles std::exception and what derives from it, std::bad_alloc included. The message goes
// through showError(), so it is also announced.
void PracticeView::safely(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        showError(QString::fromUtf8(failure.what()));
    }
}

void PracticeView::showError(const QString& text) {
    // The message stays until applyText() next accepts an operation.
    error_->setText(text);
    error_->show();
    Announcer::tell(*this, text);
}

// Sets the widgets from session_ and the two flags alone, so it can be called at any time and any
// number of times. What is typed in the operation line and the factor field is left as it is.
void PracticeView::refresh() {
    for (QPushButton* b : needSession_)
        b->setEnabled(session_.has_value());
    // Comes after the loop above, which has just enabled these same buttons for a panel with a
    // session.
    if (runUnderWay_)
        for (QPushButton* b : waitForRun_)
            b->setEnabled(false);
    line_->setEnabled(session_.has_value());
    factor_->setEnabled(session_.has_value());
    if (!session_) {
        table_->clear();
        table_->setRowCount(0);
        table_->setColumnCount(0);
        verdict_->clear();
        warnings_->hide();
        history_->clear();
        return;
    }
    const matrix& m = session_->current();
    table_->setRowCount(m.rows());
    table_->setColumnCount(m.cols());
    QStringList rowNames;
    for (std::int32_t r = 0; r < m.rows(); ++r) {
        rowNames << QStringLiteral("R") + q(subscriptDigits(r + 1));
        for (std::int32_t c = 0; c < m.cols(); ++c) {
            // Existing items are reused and only their text changes. The selection and the current
            // row thus survive a step, and the next button works on the same rows.
            QTableWidgetItem* item = table_->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table_->setItem(r, c, item);
            }
            item->setText(q(m.text(r, c)));
        }
    }
    table_->setVerticalHeaderLabels(rowNames);

    QStringList verdict{q(session_->verdictLine())};
    // The last column is taken as the right-hand side, so there must be at least one column.
    // Before the reduced form is reached, the label has the verdict line alone.
    if (rightHandSide_ && session_->verdict().standing == Standing::reduced && m.cols() >= 1) {
        // The current matrix's own values: the reduced form the student reached.
        ExactBlock values(rasm{m.rows(), m.cols()});
        for (std::int32_t r = 0; r < m.rows(); ++r)
            for (std::int32_t c = 0; c < m.cols(); ++c)
                values.set(r, c, m.at(r, c).value());
        for (const std::string& line :
             solutionLines(solveSystem(values, rasm{m.rows(), m.cols()}), Notation::textbook))
            verdict << q(line);
    }
    verdict_->setText(verdict.join(QLatin1Char('\n')));

    QStringList warnings;
    // Only the newest entry's remarks are shown. The list can be empty, and back() must not be
    // called on it then.
    if (!session_->warnings().empty())
        for (const PracticeWarning& w : session_->warnings().back())
            warnings << q(warningText(w));
    warnings_->setText(warnings.join(QLatin1Char('\n')));
    warnings_->setVisible(!warnings.isEmpty());

    // The history: each block with its operations above it, as --explain writes them
    // and in the textbook's notation.
    QStringList lines;
    const std::vector<Step>& chain = session_->chain();
    for (std::size_t b = 0; b < chain.size(); ++b) {
        // The operations stored with a block are written before it, each on one line in both
        // notations, four spaces apart.
        for (const RowOp& op : chain[b].ops)
            lines << q(explainLine(op)) + QStringLiteral("    ") + q(textbookOp(op));
        writeBlock(chain[b], [&lines](const std::string& line) { lines << q(line); });
    }
    history_->setPlainText(lines.join(QLatin1Char('\n')));
    // Setting the text puts the cursor at the top; moving it to the end scrolls the newest block
    // into view.
    history_->moveCursor(QTextCursor::End);
}

} // namespace korvalen::ui
