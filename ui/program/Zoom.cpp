#include "ui/program/Zoom.h"

#include "ui/Actions.h"
#include "ui/MainWindow.h"
#include "ui/files/ProgramSettings.h"
#include "ui/grid/GridColumns.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace korvalen::ui {

namespace {

constexpr char zoomKey[] = "view/zoom";
// The window's own dialogs that zoom with it, by object name.
constexpr const char* zoomedWindows[] = {"Form1", "Manual", "CheckSolution", "Variants"};

// A widget keeps its unzoomed size beside the size it was given; a size other than the
// one given means its owner has set a new font since, at its own normal size.
constexpr char normalSize[] = "korvalenNormalPointSize";
constexpr char givenSize[] = "korvalenZoomedPointSize";

void zoomFont(QWidget& w, double factor) {
    const double shown = w.font().pointSizeF();
    if (shown <= 0)
        return; // sized in pixels: left alone
    const QVariant given = w.property(givenSize);
    const double normal =
        given.isValid() && given.toDouble() == shown ? w.property(normalSize).toDouble() : shown;
    const double size = std::round(normal * factor * 4) / 4;
    w.setProperty(normalSize, normal);
    w.setProperty(givenSize, size);
    if (size == shown)
        return; // at the normal size a part keeps the font it inherits
    QFont font = w.font();
    font.setPointSizeF(size);
    w.setFont(font);
}

bool zoomedWindow(const QObject& w) {
    return std::any_of(std::begin(zoomedWindows), std::end(zoomedWindows),
                       [&w](const char* name) { return w.objectName() == QLatin1String(name); });
}

} // namespace

Zoom::Zoom(MainWindow& window, QTableWidget& grid)
    : QObject(&window.widget()), window_(window), grid_(grid) {
    WindowActions& a = window.windowActions();
    step_ = std::clamp(programSettings().value(zoomKey, 0).toInt(), smallest, largest);
    a.on("zoomIn", [this] { setStep(step_ + 1); });
    a.on("zoomOut", [this] { setStep(step_ - 1); });
    a.on("zoomReset", [this] {
        window_.windowActions().action("projector")->setChecked(false);
        setStep(0);
    });
    connect(a.action("projector"), &QAction::toggled, this, [this] { apply(); });
    // The monospace choice gives the pane a new font at its normal size.
    connect(a.action("monospace"), &QAction::toggled, this, [this] { apply(); });
    // Docks and dialogs made or shown later take the size as they show.
    qApp->installEventFilter(this);
    apply();
}

double Zoom::factor() const {
    const bool projector = window_.windowActions().action("projector")->isChecked();
    return std::pow(1.15, step_) * (projector ? projectorScale : 1.0);
}

void Zoom::setStep(int step) {
    step_ = std::clamp(step, smallest, largest);
    programSettings().setValue(zoomKey, step_);
    apply();
}

bool Zoom::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if ((qobject_cast<QDockWidget*>(w) || zoomedWindow(*w)) &&
            w->parentWidget() == &window_.widget())
            applyTo(*w);
    }
    return false;
}

void Zoom::apply() {
    QMainWindow& window = window_.widget();
    applyTo(grid_);
    applyTo(window_.pane());
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QDockWidget*>(child) || zoomedWindow(*child))
            applyTo(*child);
    // Rows and columns as the grid makes them for its font.
    const QFontMetrics metrics = grid_.fontMetrics();
    grid_.verticalHeader()->setDefaultSectionSize(metrics.height() + 8);
    grid_.horizontalHeader()->setDefaultSectionSize(
        std::max(30, metrics.horizontalAdvance(QStringLiteral("0000")) + 10));
    for (int c = 0; c < grid_.columnCount(); ++c)
        grid_.setColumnWidth(c, GridColumns::widthFor(grid_, c));
}

void Zoom::applyTo(QWidget& root) {
    const double f = factor();
    zoomFont(root, f);
    // Parts with a font of their own (a monospace list) do not follow their parent's.
    for (QWidget* part : root.findChildren<QWidget*>())
        if (part->testAttribute(Qt::WA_SetFont) || part->property(givenSize).isValid())
            zoomFont(*part, f);
}

} // namespace korvalen::ui
