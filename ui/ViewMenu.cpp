/*
 * Adds a view menu, an inverse command, a toolbar button, a docked step view and a status bar
 * field to the main window, and fills them when a run ends. The constructor builds and wires
 * everything, restoring the check marks from the program settings. A finished reduction comes in
 * through one method and a finished inversion through another; both point the step view at the
 * run's steps, then set the status field and the solution text. The step view is given steps by
 * address, so it must be pointed elsewhere before the vector it shows is changed.
 */
#include "ui/ViewMenu.h"

#include "arith/exceptions.h"
#include "command/exact_block.h"
#include "command/explain_texts.h"
#include "command/inverse.h"
#include "command/op_typography.h"
#include "command/result_summary.h"
#include "command/solution.h"
#include "command/system_analysis.h"
#include "ui/Form.h"
#include "ui/ReductionWorker.h"
#include "ui/StepView.h"
#include "ui/guarded.h"
#include "ui/programSettings.h"
#include "ui/texts.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

namespace korvalen::ui {

namespace {

QString tr8(const char* text) {
    return QString::fromUtf8(text);
}

QStringList qLines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& line : lines)
        out << QString::fromStdString(line);
    return out;
}

// Three small matrices one after another, joined by arrows: a reduction step by step.
QIcon stepwiseIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // All drawing below is in units of a 16 by 16 picture. At size 48 the scale is 3, so a 7
        // unit square covers 21 pixels.
        p.scale(size / 16.0, size / 16.0);
        const QColor ink(0x30, 0x3a, 0x48), paper(0xfb, 0xfb, 0xf8), pivot(255, 200, 87);
        p.setPen(QPen(ink, 1.0));
        for (int k = 0; k < 2; ++k) {
            const QRectF r(0.5 + k * 8, 3.5 + k * 4, 7, 7);
            p.setBrush(paper);
            p.drawRect(r);
            // The highlighted cell moves down the diagonal from one square to the next: its corner
            // is at (1, 4) for k = 0 and at (12, 11) for k = 1.
            p.fillRect(QRectF(r.left() + 0.5 + k * 3, r.top() + 0.5 + k * 3, 3, 3), pivot);
        }
        p.setPen(QPen(QColor(0x2f, 0x6d, 0xb5), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 2), QPointF(14, 2));
        p.drawLine(QPointF(12, 0.5), QPointF(14, 2));
        p.drawLine(QPointF(12, 3.5), QPointF(14, 2));
        // The painter must let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

ViewMenu::ViewMenu(TForm2& form) : QObject(&form), form_(form), paneFont_(form.res->font()) {
    setObjectName("viewMenuHandler");
    menu = new QMenu(tr8(texts::menuView), &form);
    menu->setObjectName("viewMenu");
    // Right after "Расчёты".
    const QList<QAction*> menus = form.MainMenu1->actions();
    const qsizetype calc = menus.indexOf(form.N5->menuAction());
    // A null action makes insertMenu append at the end. That covers both a menu that is not found
    // (indexOf gives -1) and one that is already last; with calc = 1 of 4 menus, the new one goes
    // before menus[2].
    QAction* before = calc >= 0 && calc + 1 < menus.size() ? menus[calc + 1] : nullptr;
    form.MainMenu1->insertMenu(before, menu);

    // checkable also appends the action to the menu, so the order of these calls is the order of
    // the entries.
    showOperationsAction = checkable("showOperations", texts::showOperationsCaption,
                                     texts::showOperationsHint, "view/showOperations");
    stepwise = new QAction(tr8(texts::stepwiseCaption), &form);
    stepwise->setObjectName("stepwise");
    stepwise->setToolTip(tr8(texts::stepwiseHint));
    stepwise->setStatusTip(tr8(texts::stepwiseHint));
    stepwise->setIcon(stepwiseIcon());
    stepwise->setIconVisibleInMenu(false);
    connect(stepwise, &QAction::triggered, this, &ViewMenu::openStepView);
    menu->addAction(stepwise);
    menu->addSeparator();
    rightSideAction =
        checkable("rightSide", texts::rightSideCaption, texts::rightSideHint, "view/rightSide");
    menu->addSeparator();
    monospaceAction =
        checkable("monospace", texts::monospaceCaption, texts::monospaceHint, "view/monospace");
    // Connected after checkable has restored the stored state, so that restoring does not call
    // applyMonospace while stepView is not yet created. The end of the constructor applies the
    // state instead.
    connect(monospaceAction, &QAction::toggled, this, &ViewMenu::applyMonospace);

    // "Расчёты": after the classic commands and a separator.
    inverse = new QAction(tr8(texts::inverseCaption), &form);
    inverse->setObjectName("inverse");
    inverse->setToolTip(tr8(texts::inverseHint));
    inverse->setStatusTip(tr8(texts::inverseHint));
    connect(inverse, &QAction::triggered, this,
            [this] { guarded(form_.prompts(), &form_, [this] { inverseExecute(); }); });
    form.N5->addSeparator();
    form.N5->addAction(inverse);
    // The menus show no pictures, as everywhere in the window.
    for (QMenu* m : {menu, form.N5})
        for (QAction* a : m->actions())
            a->setIconVisibleInMenu(false);

    // The last button of the toolbar, after a separator of its own.
    form.ToolBar1->addSeparator()->setObjectName("stepwiseSeparator");
    form.ToolBar1->addAction(stepwise);
    // The button exists only once the action has been added to the toolbar.
    form.ToolBar1->widgetForAction(stepwise)->setObjectName("stepwiseButton");

    stepView = new StepView(&form);
    form.addDockWidget(Qt::RightDockWidgetArea, stepView);
    stepView->hide();

    resultField = new QLabel(&form);
    resultField->setObjectName("resultField");
    form.StatusBar1->addPermanentWidget(resultField);

    applyMonospace(monospaceAction->isChecked());
}

QAction* ViewMenu::checkable(const char* name, const char* caption, const char* hint,
                             const char* settingsKey) {
    auto* action = new QAction(tr8(caption), &form_);
    action->setObjectName(name);
    action->setToolTip(tr8(hint));
    action->setStatusTip(tr8(hint));
    action->setCheckable(true);
    const QString key = QString::fromLatin1(settingsKey);
    // Set before the connection below, so reading the stored value does not write it back. A
    // missing key counts as off.
    action->setChecked(programSettings().value(key, false).toBool());
    connect(action, &QAction::toggled, this,
            [key](bool on) { programSettings().setValue(key, on); });
    menu->addAction(action);
    return action;
}

bool ViewMenu::showOperations() const {
    return showOperationsAction->isChecked();
}

bool ViewMenu::rightSide() const {
    return rightSideAction->isChecked();
}

// Switching off brings back paneFont_, the font the pane had when this object was constructed.
void ViewMenu::applyMonospace(bool on) {
    // Only how the pane looks: its text, and so the saved file, stay as they are.
    form_.res->setFont(on ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : paneFont_);
    stepView->setMonospace(on);
}

void ViewMenu::openStepView() {
    stepView->show();
    stepView->raise();
    stepView->setFocus();
}

// Shows the outcome of a finished reduction. The steps are passed on by address, so the caller's
// vector must outlive its display. The view is moved to them before inverseSteps_ is cleared, as
// it may still be showing an earlier inversion.
void ViewMenu::reduced(const std::vector<Step>& steps, const ExactBlock& entered,
                       const ExactBlock& last, const GridTexts& grid) {
    stepView->setSteps(&steps);
    inverseSteps_.clear();
    stepView->setSolution({});
    // A run stopped before its end says nothing about the matrix.
    if (steps.empty() || last.empty() || !isReducedEchelon(last)) {
        // Otherwise the summary of the previous run would stay beside the new report.
        resultField->clear();
        resultField->setToolTip(QString());
        return;
    }
    const rasm size = typedPart(grid).size;
    resultField->setText(QString::fromStdString(resultSummary(steps, last, size)));
    // A square matrix shows its determinant; its pivot columns are a hover away.
    resultField->setToolTip(QString::fromStdString(rankLine(rankProfile(last))));
    // The option is read when the run ends; toggling it later neither adds nor removes a block
    // already written.
    if (!rightSide())
        return;
    // Checked before anything is shown.
    const SystemAnalysis analysis = SystemAnalysis::of(entered, last, size, false);
    const QStringList block = qLines(systemLines(analysis, last, size, Notation::plain));
    QStringList textbook = qLines(systemLines(analysis, last, size, Notation::textbook));
    textbook.removeFirst(); // the empty line that parts it from the report
    // The pane keeps showing the new report from its header, as without the block.
    QScrollBar* bar = form_.res->verticalScrollBar();
    // Appending may move the scroll bar, so its position is kept and put back.
    const int shown = bar->value();
    form_.appendResultLines(block);
    bar->setValue(shown);
    stepView->setSolution(textbook);
}

// Shows the outcome of a finished inversion. The steps are moved into inverseSteps_ so that they
// live on while the view points at them. The report and steps of a run stopped early are still
// shown, but without inverse lines, summary or solution.
void ViewMenu::inverted(QStringList report, std::vector<Step> steps, ExactBlock last,
                        std::int32_t n) {
    stepView->setSteps(nullptr); // before the blocks it may show are replaced
    inverseSteps_ = std::move(steps);
    const bool whole = !inverseSteps_.empty() && !last.empty() && isReducedEchelon(last);
    if (whole)
        for (const std::string& line : inverseLines(inverseSteps_.back(), last, n))
            report << QString::fromStdString(line);
    form_.appendResultLines(report);
    stepView->setSteps(&inverseSteps_);
    stepView->setSolution({});
    resultField->setToolTip(QString());
    if (!whole) {
        resultField->clear();
        return;
    }
    resultField->setText(QString::fromStdString(inverseSummary(inverseSteps_, last, n)));
    const auto inverse = inverseValues(last, n);
    if (!inverse) {
        stepView->setSolution({tr8(explain::singular)});
        return;
    }
    QStringList lines{tr8(explain::inverseHeading)};
    for (std::int32_t r = 0; r < n; ++r) {
        QStringList row;
        for (std::int32_t c = 0; c < n; ++c)
            row << QString::fromStdString(textbookValue(inverse->at(r, c)));
        lines << row.join(QStringLiteral("   "));
    }
    stepView->setSolution(lines);
}

// Checks the typed matrix and starts the worker on it; the result is not available when this
// returns. A call during a run does nothing, and a matrix that is not square ends in a message and
// EAbort before any state is changed.
void ViewMenu::inverseExecute() {
    if (form_.reductionRunning())
        return;
    const GridTexts a = typedPart(form_.readGrid());
    if (a.size.row != a.size.col) {
        form_.prompts().showMessage(&form_, QString(), tr8(explain::notSquare),
                                    Prompts::Icon::None);
        throw EAbort();
    }
    // As the reduction command starts, with A|I for the grid; a refusal, a cancel or a
    // spent budget end as they end there.
    form_.runningInverse_ = a.size.row;
    form_.setReducing(true);
    ReduceOptions options;
    options.decimalSeparator = form_.decimalSeparator_.toStdString();
    options.numberBound = form_.numberBound();
    options.memoryLimit = form_.memoryLimit_;
    // The identity doubles the width, so a 3 by 3 matrix is reduced as 3 by 6. The choice to show
    // operations is fixed here for the whole run.
    form_.worker_->start(reductionOf(withIdentity(a), std::move(options), showOperations()));
}

} // namespace korvalen::ui
