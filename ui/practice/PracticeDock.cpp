#include "ui/practice/PracticeDock.h"

#include "command/result_summary.h"
#include "ui/Actions.h"
#include "ui/MainWindow.h"
#include "ui/Texts.h"
#include "ui/grid/GridHistory.h"
#include "ui/practice/PracticeView.h"
#include "ui/program/FocusUndo.h"
#include "ui/report/DocumentActions.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabBar>
#include <QUndoStack>

#include <algorithm>

namespace korvalen::ui {

PracticeDock::PracticeDock(MainWindow& window, FocusUndo& undo, DocumentActions& documents,
                           const QString& decimalSeparator)
    : QDockWidget(QString::fromUtf8(texts::practice::dockTitle), &window.widget()), window_(window),
      documents_(documents), decimalSeparator_(decimalSeparator), view_(new PracticeView(this)) {
    setObjectName("PracticeView");
    // The dock has the name the window's layout is saved under; its content another.
    view_->setObjectName("practicePanel");
    setWidget(view_);
    QMainWindow& main = window.widget();
    main.addDockWidget(Qt::RightDockWidgetArea, this);
    hide();

    undo.add(*view_, *view_->undoStack());

    WindowActions& actions = window.windowActions();
    actions.on("practice", [this] { open(); });
    actions.on("copyChain", [this] { view_->copyChain(); });
    actions.availableWhen("copyChain", [this] { return view_->hasSteps(); });
    QAction* rightSide = actions.action("rightSide");
    connect(rightSide, &QAction::toggled, view_, &PracticeView::setRightHandSide);
    view_->setRightHandSide(rightSide->isChecked());

    connect(&window.gridHistory(), &GridHistory::changed, this, [this] {
        if (view_->session())
            view_->gridChanged();
    });
    connect(view_, &PracticeView::restartRequested, this, &PracticeDock::startFromGrid);
    connect(view_, &PracticeView::reportRequested, this,
            [this](const QStringList& lines) { window_.appendResultLines(lines); });
    connect(view_, &PracticeView::chainReported, this, [this] {
        // Taken now: the pane holds the chain as it is now, whatever the student does next.
        const QString brackets = view_->chainLatex(LatexBrackets::bmatrix);
        const QString parentheses = view_->chainLatex(LatexBrackets::pmatrix);
        documents_.setAppendedLatex([brackets, parentheses](LatexBrackets kind) {
            return kind == LatexBrackets::pmatrix ? parentheses : brackets;
        });
    });
    connect(view_, &PracticeView::toGridRequested, this, &PracticeDock::toGrid);
}

void PracticeDock::open() {
    if (!view_->session() || view_->undoStack()->count() == 0)
        startFromGrid();
    // Tabbed with the step view when it first opens, unless the user has placed it
    // (or the window's layout was restored) elsewhere.
    QMainWindow& main = window_.widget();
    auto* steps = main.findChild<QDockWidget*>("StepView");
    if (!placed_ && steps && !isFloating() && main.tabifiedDockWidgets(this).isEmpty() &&
        main.dockWidgetArea(steps) == main.dockWidgetArea(this))
        main.tabifyDockWidget(steps, this);
    placed_ = true;
    // Qt keeps the docks' tab bar "shown" out of sight while fewer than two docks show,
    // and Tab would stop there between the grid and the pane; the menu items bring
    // either dock to the front instead.
    for (QTabBar* bar : main.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        bar->setFocusPolicy(Qt::NoFocus);
    show();
    raise();
    auto* line = view_->findChild<QLineEdit*>("operationLine");
    if (line && line->isEnabled())
        line->setFocus();
    else
        view_->setFocus();
}

void PracticeDock::openOn(const GridTexts& matrix) {
    view_->start(matrix, RowOpTextOptions{decimalSeparator_.toStdString(), window_.numberBound()});
    // Started: open() keeps the session unless it has no step, and then starts it again
    // from the grid; the chain's matrix has no step yet, so it is opened by hand.
    show();
    raise();
    if (auto* line = view_->findChild<QLineEdit*>("operationLine"); line && line->isEnabled())
        line->setFocus();
}

void PracticeDock::setRunUnderWay(bool running) {
    view_->setRunUnderWay(running);
}

void PracticeDock::startFromGrid() {
    // The matrix the solution and the determinant read: the grid cut to what is typed.
    view_->start(typedPart(window_.gridTexts()),
                 RowOpTextOptions{decimalSeparator_.toStdString(), window_.numberBound()});
}

void PracticeDock::toGrid(const GridTexts& texts) {
    // The grid holds exactly the panel's matrix afterwards, at its top left; it grows if
    // it has been made smaller since, and keeps its size otherwise.
    GridHistory& history = window_.gridHistory();
    history.record(QString::fromUtf8(texts::practice::toGridDone), [&] {
        if (window_.gridRowCount() < texts.size.row)
            window_.setGridRowCount(texts.size.row);
        if (window_.gridColCount() < texts.size.col)
            window_.setGridColCount(texts.size.col);
        for (int r = 0; r < window_.gridRowCount(); ++r)
            for (int c = 0; c < window_.gridColCount(); ++c)
                history.setText(r, c,
                                r < texts.size.row && c < texts.size.col
                                    ? QString::fromStdString(texts.text(r, c))
                                    : QString());
    });
}

} // namespace korvalen::ui
