#include "ui/ViewMenu.h"

#include "command/result_summary.h"
#include "command/solution.h"
#include "ui/Form.h"
#include "ui/StepView.h"
#include "ui/texts.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

namespace korvalen::ui {

namespace {

QString tr8(const char* text) {
    return QString::fromUtf8(text);
}

QSettings settings() {
    return QSettings(QStringLiteral("Korvalen"), QStringLiteral("Korvalen"));
}

QStringList qLines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& line : lines)
        out << QString::fromStdString(line);
    return out;
}

} // namespace

ViewMenu::ViewMenu(TForm2& form) : QObject(&form), form_(form), paneFont_(form.res->font()) {
    setObjectName("viewMenuHandler");
    menu = new QMenu(tr8(texts::menuView), &form);
    menu->setObjectName("viewMenu");
    // Right after "Расчёты".
    const QList<QAction*> menus = form.MainMenu1->actions();
    const qsizetype calc = menus.indexOf(form.N5->menuAction());
    QAction* before = calc >= 0 && calc + 1 < menus.size() ? menus[calc + 1] : nullptr;
    form.MainMenu1->insertMenu(before, menu);

    showOperationsAction = checkable("showOperations", texts::showOperationsCaption,
                                     texts::showOperationsHint, "view/showOperations");
    stepwise = new QAction(tr8(texts::stepwiseCaption), &form);
    stepwise->setObjectName("stepwise");
    stepwise->setToolTip(tr8(texts::stepwiseHint));
    stepwise->setStatusTip(tr8(texts::stepwiseHint));
    connect(stepwise, &QAction::triggered, this, &ViewMenu::openStepView);
    menu->addAction(stepwise);
    menu->addSeparator();
    rightSideAction = checkable("rightSide", texts::rightSideCaption, texts::rightSideHint,
                                "view/rightSide");
    menu->addSeparator();
    monospaceAction = checkable("monospace", texts::monospaceCaption, texts::monospaceHint,
                                "view/monospace");
    connect(monospaceAction, &QAction::toggled, this, &ViewMenu::applyMonospace);

    // The last button of the toolbar, after a separator of its own.
    form.ToolBar1->addSeparator()->setObjectName("stepwiseSeparator");
    form.ToolBar1->addAction(stepwise);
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
    action->setChecked(settings().value(key, false).toBool());
    connect(action, &QAction::toggled, this, [key](bool on) { settings().setValue(key, on); });
    menu->addAction(action);
    return action;
}

bool ViewMenu::showOperations() const {
    return showOperationsAction->isChecked();
}

bool ViewMenu::rightSide() const {
    return rightSideAction->isChecked();
}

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

void ViewMenu::reduced(const std::vector<Step>& steps, const GridTexts& grid) {
    stepView->setSteps(steps);
    stepView->setSolution({});
    // A run stopped before its end says nothing about the matrix.
    if (steps.empty() || !isReducedEchelon(steps.back())) {
        resultField->clear();
        return;
    }
    const rasm size = typedPart(grid).size;
    resultField->setText(QString::fromStdString(resultSummary(steps, size)));
    if (!rightSide())
        return;
    const SystemSolution solution = solveSystem(steps.back(), size);
    QStringList block{QString()};
    block << qLines(solutionLines(solution, Notation::plain));
    form_.appendResultLines(block);
    stepView->setSolution(qLines(solutionLines(solution, Notation::textbook)));
}

void ViewMenu::inverted(const std::vector<Step>& steps, std::int32_t n) {
    stepView->setSteps(steps);
    stepView->setSolution({});
    if (steps.empty() || !isReducedEchelon(steps.back())) {
        resultField->clear();
        return;
    }
    resultField->setText(QString::fromStdString(inverseSummary(steps, n)));
}

} // namespace korvalen::ui
