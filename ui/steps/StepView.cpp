#include "ui/steps/StepView.h"

#include "command/display_text.h"
#include "command/op_typography.h"
#include "ui/Texts.h"
#include "ui/program/FittedLabel.h"
#include "ui/program/Greyed.h"
#include "ui/steps/StepTints.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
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

    // Against the palette in use, light or dark.
    legend_->setToolTip(tintLegend(stepTints(table_->palette().color(QPalette::Base))));

    // Its lines wrap anywhere: a value of hundreds of digits never widens the dock.
    solution_ = new FittedLabel(FittedLabel::Fit::wrap, content);
    solution_->setObjectName("solution");
    solution_->hide();

    auto* layout = new QVBoxLayout(content);
    layout->addLayout(bar);
    layout->addWidget(staleNote_);
    layout->addWidget(operations_);
    layout->addWidget(table_, 1);
    layout->addWidget(solution_);
    setWidget(content);

    connect(previous_, &QToolButton::clicked, this, &StepView::previous);
    connect(next_, &QToolButton::clicked, this, &StepView::next);
    content->installEventFilter(this);
    table_->installEventFilter(this);
    setFocusProxy(content);
    showStep(-1);
}

void StepView::setSteps(const std::vector<Step>* steps) {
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

void StepView::setStale(bool stale) {
    stale_ = stale;
    staleNote_->setVisible(stale);
    showGreyed(*operations_, stale);
    showGreyed(*table_, stale);
    showGreyed(*solution_, stale);
}

void StepView::setMonospace(bool on) {
    const QFont font = on ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    table_->setFont(font);
    solution_->setFont(font);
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

void StepView::showOperations(const Step& step) {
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
    for (const RowOp& op : step.ops)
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
        showOperations(Step{});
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
    showOperations((*steps_)[static_cast<std::size_t>(index)]);
    // Hidden, the panel waits until it is shown: a reduction costs nothing extra then.
    tableFilled_ = false;
    if (isVisible())
        fillTable();
}

void StepView::fillTable() {
    tableFilled_ = true;
    if (current_ < 0 || current_ >= count())
        return;
    const Step& step = (*steps_)[static_cast<std::size_t>(current_)];
    const Step* before =
        current_ > 0 ? &(*steps_)[static_cast<std::size_t>(current_ - 1)] : nullptr;
    if (before && (before->rows != step.rows || before->cols != step.cols))
        before = nullptr;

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
            if (mark & changedCell)
                item->setToolTip(
                    QString::fromUtf8(texts::stepWas).arg(textbookText(before->cell(r, c))));
            table_->setItem(r, c, item);
        }
    // Measured once, not at every insertion.
    table_->resizeColumnsToContents();
    table_->setUpdatesEnabled(true);
}

} // namespace korvalen::ui
