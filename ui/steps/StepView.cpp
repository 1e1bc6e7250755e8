#include "ui/steps/StepView.h"

#include "command/display_text.h"
#include "command/op_typography.h"
#include "ui/Texts.h"
#include "ui/program/FittedLabel.h"
#include "ui/program/Greyed.h"
#include "ui/steps/StepTints.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace korvalen::ui {

namespace {

QString tr8(const std::string& text) {
    return QString::fromStdString(text);
}

// A display text as a textbook writes it: a true minus, the sign in front ("1/-2" is
// "−1/2"). Text only: a block of thousands of cells must show at once.
QString textbookText(const std::string& display) {
    const DisplayParts parts = splitDisplayText(display);
    QString text;
    text.reserve(static_cast<qsizetype>(display.size()) + 1);
    if (parts.negative)
        text += QChar(0x2212);
    text += QLatin1String(parts.numerator.data(), static_cast<qsizetype>(parts.numerator.size()));
    if (!parts.denominator.empty()) {
        text += QLatin1Char('/');
        text += QLatin1String(parts.denominator.data(),
                              static_cast<qsizetype>(parts.denominator.size()));
    }
    return text;
}

// The characters of a value the blocks' table shows at most; a longer value is elided.
constexpr qsizetype widestShownChars = 30;

// Rows of the table of vectors shown at once; more scroll.
constexpr int shownVectorRows = 8;

// The key to the tints, as the tooltip of the bar's "?": a swatch of each and its meaning.
QString tintLegend(const StepTints& tints) {
    auto row = [](const QColor& colour, const char* meaning) {
        return QStringLiteral("<tr><td style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;"
                              "</td><td>&nbsp;%2</td></tr>")
            .arg(colour.name(), QString::fromUtf8(meaning).toHtmlEscaped());
    };
    return QStringLiteral("<table>") + row(tints.pivot, texts::tintPivot) +
           row(tints.changed, texts::tintChanged) + row(tints.pivotLine, texts::tintPivotLine) +
           QStringLiteral("</table>");
}

} // namespace

StepView::StepView(QWidget* parent) : QDockWidget(QString::fromUtf8(texts::stepViewTitle), parent) {
    setObjectName("StepView");
    auto* content = new QWidget(this);
    content->setObjectName("stepViewContent");
    content->setFocusPolicy(Qt::StrongFocus);

    previous_ = new QToolButton(content);
    previous_->setObjectName("previous");
    previous_->setText(QString::fromUtf8("◀"));
    previous_->setToolTip(QString::fromUtf8(texts::stepPrevious));
    next_ = new QToolButton(content);
    next_->setObjectName("next");
    next_->setText(QString::fromUtf8("▶"));
    next_->setToolTip(QString::fromUtf8(texts::stepNext));
    // The keys belong to the panel, not to the buttons.
    previous_->setFocusPolicy(Qt::NoFocus);
    next_->setFocusPolicy(Qt::NoFocus);
    position_ = new QLabel(content);
    position_->setObjectName("position");

    legend_ = new QLabel(QString::fromUtf8(texts::tintLegendMark), content);
    legend_->setObjectName("tintLegend");

    auto* bar = new QHBoxLayout;
    bar->addWidget(previous_);
    bar->addWidget(next_);
    bar->addWidget(position_, 1);
    bar->addWidget(legend_);

    staleNote_ = new QLabel(QString::fromUtf8(texts::resultsStale), content);
    staleNote_->setObjectName("staleNote");
    staleNote_->setWordWrap(true);
    staleNote_->hide();

    operations_ = new QWidget(content);
    operations_->setObjectName("operations");
    operationsLayout_ = new QVBoxLayout(operations_);
    operationsLayout_->setContentsMargins(0, 0, 0, 0);
    operationsLayout_->setSpacing(2);

    table_ = new QTableWidget(content);
    table_->setObjectName("stepTable");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->setTextElideMode(Qt::ElideMiddle);

    // Against the palette in use, light or dark.
    legend_->setToolTip(tintLegend(stepTints(table_->palette().color(QPalette::Base))));

    // Its lines wrap anywhere: a value of hundreds of digits never widens the dock.
    solution_ = new FittedLabel(FittedLabel::Fit::wrap, content);
    solution_->setObjectName("solution");
    solution_->hide();

    vectors_ = new QTableWidget(content);
    vectors_->setObjectName("solutionVectors");
    vectors_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vectors_->setSelectionMode(QAbstractItemView::NoSelection);
    vectors_->setFocusPolicy(Qt::NoFocus);
    vectors_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    vectors_->hide();

    auto* layout = new QVBoxLayout(content);
    layout->addLayout(bar);
    layout->addWidget(staleNote_);
    layout->addWidget(operations_);
    layout->addWidget(table_, 1);
    layout->addWidget(solution_);
    layout->addWidget(vectors_);
    setWidget(content);

    connect(previous_, &QToolButton::clicked, this, &StepView::previous);
    connect(next_, &QToolButton::clicked, this, &StepView::next);
    content->installEventFilter(this);
    table_->installEventFilter(this);
    setFocusProxy(content);
    rebuilt_ = new QFutureWatcher<std::optional<StepRecord::Rebuilt>>(this);
    connect(rebuilt_, &QFutureWatcherBase::finished, this, &StepView::rebuildEnded);
    showStep(-1);
}

StepView::~StepView() {
    rebuilt_->disconnect(this);
    stopRebuild();
}

void StepView::stopRebuild() {
    if (stopRebuild_)
        stopRebuild_->store(true);
    rebuilt_->waitForFinished();
    rebuilding_ = -1;
}

void StepView::setSteps(const StepRecord* steps) {
    stopRebuild();
    steps_ = steps;
    current_ = -1;
    showStep(0);
}

void StepView::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    if (!tableFilled_)
        fillTable();
}

void StepView::setSolution(const QStringList& lines) {
    solution_->setText(lines.join(QLatin1Char('\n')));
    solution_->setVisible(!lines.isEmpty());
}

void StepView::setSolutionVectors(const QStringList& names,
                                  const std::vector<QStringList>& columns) {
    vectors_->clear();
    int rows = 0;
    for (const QStringList& column : columns)
        rows = std::max(rows, static_cast<int>(column.size()));
    vectors_->setColumnCount(static_cast<int>(names.size()));
    vectors_->setRowCount(names.isEmpty() ? 0 : rows);
    vectors_->setHorizontalHeaderLabels(names);
    QStringList unknowns;
    for (int r = 0; r < rows; ++r)
        unknowns << QLatin1Char('x') + QString::fromStdString(subscriptDigits(r + 1));
    vectors_->setVerticalHeaderLabels(unknowns);
    for (int c = 0; c < static_cast<int>(names.size()) && c < static_cast<int>(columns.size()); ++c)
        for (int r = 0; r < static_cast<int>(columns[c].size()); ++r) {
            auto* item = new QTableWidgetItem(columns[c][r]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            vectors_->setItem(r, c, item);
        }
    vectors_->resizeColumnsToContents();
    // A long vector scrolls within a few rows' height: the blocks' table keeps the room.
    const int frame = 2 * vectors_->frameWidth();
    const int header = vectors_->horizontalHeader()->sizeHint().height();
    const int row = vectors_->verticalHeader()->defaultSectionSize();
    const int bar = vectors_->horizontalScrollBar()->sizeHint().height();
    vectors_->setMaximumHeight(frame + header + std::min(rows, shownVectorRows) * row + bar);
    vectors_->setVisible(!names.isEmpty());
}

void StepView::setStale(bool stale) {
    stale_ = stale;
    staleNote_->setVisible(stale);
    showGreyed(*operations_, stale);
    showGreyed(*table_, stale);
    showGreyed(*solution_, stale);
    showGreyed(*vectors_, stale);
}

void StepView::setMonospace(bool on) {
    const QFont font = on ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    table_->setFont(font);
    solution_->setFont(font);
    vectors_->setFont(font);
}

bool StepView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
            previous();
            return true;
        case Qt::Key_Right:
            next();
            return true;
        case Qt::Key_Home:
            first();
            return true;
        case Qt::Key_End:
            last();
            return true;
        default:
            break;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

void StepView::showOperations(const std::vector<RowOp>& ops) {
    while (QLayoutItem* item = operationsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto add = [this](const QString& text, const QString& tip) {
        // One line each, elided in the middle: a block may bring dozens of them.
        auto* label = new FittedLabel(FittedLabel::Fit::elide, operations_);
        label->setText(text);
        label->setObjectName("operation");
        label->setToolTip(tip);
        operationsLayout_->addWidget(label);
    };
    if (current_ == 0) {
        add(QString::fromUtf8(texts::stepEntered), QString());
        return;
    }
    for (const RowOp& op : ops)
        add(tr8(textbookOp(op)), tr8(opInWords(op)));
}

void StepView::showStep(int index) {
    if (count() == 0) {
        current_ = -1;
        position_->setText(QString::fromUtf8(texts::stepNone));
        table_->clear();
        table_->setRowCount(0);
        table_->setColumnCount(0);
        tableFilled_ = true;
        showOperations({});
        previous_->setEnabled(false);
        next_->setEnabled(false);
        return;
    }
    index = std::clamp(index, 0, count() - 1);
    if (index == current_)
        return;
    current_ = index;
    position_->setText(QString::fromUtf8(texts::stepPosition).arg(index + 1).arg(count()));
    previous_->setEnabled(index > 0);
    next_->setEnabled(index + 1 < count());
    showOperations(steps_->operations(static_cast<std::size_t>(index)));
    // Hidden, the panel waits until it is shown: a reduction costs nothing extra then.
    tableFilled_ = false;
    if (isVisible())
        fillTable();
}

void StepView::fillTable() {
    tableFilled_ = true;
    if (current_ < 0 || current_ >= count())
        return;
    // A block far from its checkpoint, of large numbers, is rebuilt on a worker thread,
    // so that walking the blocks never holds up the window; the one before it is
    // asked to stop and ends in a moment.
    const auto index = static_cast<std::size_t>(current_);
    if (steps_->replayWork(index) > rebuildHereBytes) {
        tableFilled_ = false;
        if (rebuilding_ == current_)
            return;
        if (rebuilding_ >= 0) {
            stopRebuild_->store(true);
            return; // rebuildEnded() starts the one now asked for
        }
        rebuilding_ = current_;
        stopRebuild_ = std::make_shared<std::atomic<bool>>(false);
        rebuilt_->setFuture(QtConcurrent::run([record = steps_, start = steps_->startFor(index),
                                               index, stop = stopRebuild_]() mutable {
            return record->rebuild(std::move(start), index, *stop);
        }));
        return;
    }
    // Rebuilt here, in order, the block before first: its operations are replayed once.
    std::optional<Step> kept;
    if (current_ > 0)
        kept = (*steps_)[static_cast<std::size_t>(current_ - 1)];
    const Step step = (*steps_)[static_cast<std::size_t>(current_)];
    fillTableWith(step, kept ? &*kept : nullptr);
}

void StepView::rebuildEnded() {
    const int index = rebuilding_;
    rebuilding_ = -1;
    std::optional<StepRecord::Rebuilt> rebuilt = rebuilt_->result();
    // Another block was asked for meanwhile, or these blocks went.
    if (!steps_ || index != current_ || !rebuilt) {
        if (steps_ && !tableFilled_ && isVisible())
            fillTable();
        return;
    }
    steps_->keep(std::move(rebuilt->end));
    fillTableWith(rebuilt->block, rebuilt->before ? &*rebuilt->before : nullptr);
}

void StepView::fillTableWith(const Step& step, const Step* before) {
    tableFilled_ = true;
    if (before && (before->rows != step.rows || before->cols != step.cols))
        before = nullptr;

    bool longValues = false;
    std::set<std::pair<int, int>> pivots;
    std::set<int> pivotRows, pivotCols;
    for (const Pivot& p : step.pivots) {
        pivots.emplace(p.row, p.col);
        pivotRows.insert(p.row);
        pivotCols.insert(p.col);
    }

    table_->setUpdatesEnabled(false);
    table_->clearContents();
    table_->setRowCount(step.rows);
    table_->setColumnCount(step.cols);
    QFont boldFont = table_->font();
    boldFont.setBold(true);
    // Against the palette in use, light or dark.
    const StepTints tints = stepTints(table_->palette().color(QPalette::Base));
    auto header = [&](int index, bool pivot, const char* arrow) {
        auto* item =
            new QTableWidgetItem(pivot ? QString::fromUtf8(arrow) + QString::number(index + 1)
                                       : QString::number(index + 1));
        if (pivot)
            item->setFont(boldFont);
        return item;
    };
    for (int c = 0; c < step.cols; ++c)
        table_->setHorizontalHeaderItem(c, header(c, pivotCols.count(c) > 0, "↓"));
    for (int r = 0; r < step.rows; ++r)
        table_->setVerticalHeaderItem(r, header(r, pivotRows.count(r) > 0, "→"));
    for (int r = 0; r < step.rows; ++r)
        for (int c = 0; c < step.cols; ++c) {
            const std::string& text = step.cell(r, c);
            auto* item = new QTableWidgetItem(textbookText(text));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            int mark = 0;
            if (pivots.count({r, c}))
                mark |= pivotCell;
            if (before && before->cell(r, c) != text)
                mark |= changedCell;
            if (pivotRows.count(r))
                mark |= pivotRow;
            if (pivotCols.count(c))
                mark |= pivotColumn;
            item->setData(markRole, mark);
            if (mark & pivotCell) {
                item->setBackground(tints.pivot);
                item->setFont(boldFont);
            } else if (mark & changedCell) {
                item->setBackground(tints.changed);
            } else if (mark & (pivotRow | pivotColumn)) {
                item->setBackground(tints.pivotLine);
            }
            if (mark & changedCell) {
                // Not by the tint alone: a changed value is in italics, and a screen
                // reader is told what it was.
                QFont changed = item->font();
                changed.setItalic(true);
                item->setFont(changed);
                const QString was =
                    QString::fromUtf8(texts::stepWas).arg(textbookText(before->cell(r, c)));
                item->setToolTip(was);
                item->setData(Qt::AccessibleDescriptionRole, was);
            }
            if (item->text().size() > widestShownChars) {
                longValues = true;
                if (item->toolTip().isEmpty())
                    item->setToolTip(item->text());
            }
            table_->setItem(r, c, item);
        }
    if (!longValues) {
        // Measured once, not at every insertion.
        table_->resizeColumnsToContents();
    } else {
        // Measuring values of thousands of digits whole took seconds for a block of a
        // large matrix: each column is as wide as its widest value's first digits, and a
        // longer value is elided in the middle, the whole of it in its tooltip.
        QFont bold = table_->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const int padding = 2 * metrics.averageCharWidth();
        for (int c = 0; c < step.cols; ++c) {
            int width = table_->horizontalHeader()->sectionSizeHint(c);
            for (int r = 0; r < step.rows; ++r)
                width = std::max(width, metrics.horizontalAdvance(
                                            table_->item(r, c)->text().left(widestShownChars)) +
                                            padding);
            table_->setColumnWidth(c, width);
        }
    }
    table_->setUpdatesEnabled(true);
}

} // namespace korvalen::ui
