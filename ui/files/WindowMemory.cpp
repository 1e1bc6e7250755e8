#include "ui/files/WindowMemory.h"

#include "ui/MainWindow.h"
#include "ui/Texts.h"
#include "ui/files/ProgramSettings.h"
#include "ui/grid/GridHistory.h"
#include "ui/izmRazm.h"
#include "ui/program/WindowPlacement.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>

namespace korvalen::ui {

namespace {

const QString geometryKey = QStringLiteral("window/geometry");
const QString stateKey = QStringLiteral("window/state");
const QString splitterKey = QStringLiteral("window/splitter");
const QString rowsKey = QStringLiteral("matrix/rows");
const QString colsKey = QStringLiteral("matrix/columns");
const QString cellsKey = QStringLiteral("matrix/cells");

} // namespace

WindowMemory::WindowMemory(MainWindow& window, QSplitter& splitter, QAction& restoreMatrix)
    : QObject(&window.widget()), restoreMatrixAction(&restoreMatrix), window_(window),
      splitter_(splitter) {
    setObjectName("windowMemory");
    restore();
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &WindowMemory::save);
}

void WindowMemory::restore() {
    QSettings settings = programSettings();
    window_.widget().restoreGeometry(settings.value(geometryKey).toByteArray());
    // Where the docks were, not whether they show: a dock opens with what it shows.
    QList<QDockWidget*> hidden;
    for (QDockWidget* dock : window_.widget().findChildren<QDockWidget*>())
        if (dock->isHidden())
            hidden << dock;
    window_.widget().restoreState(settings.value(stateKey).toByteArray());
    for (QDockWidget* dock : hidden)
        dock->hide();
    // A kept dock width comes back when the dock shows, from a window that may have been
    // larger: it is narrowed then, once the window has laid the dock out.
    for (QDockWidget* dock : window_.widget().findChildren<QDockWidget*>())
        dock->installEventFilter(this);
    splitter_.restoreState(settings.value(splitterKey).toByteArray());
    if (restoreMatrixAction->isChecked())
        restoreGrid();
}

bool WindowMemory::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && qobject_cast<QDockWidget*>(watched))
        QTimer::singleShot(0, this, [this] { keepDocksNarrow(window_.widget()); });
    return QObject::eventFilter(watched, event);
}

void WindowMemory::restoreGrid() {
    QSettings settings = programSettings();
    bool rowsOk = false;
    bool colsOk = false;
    const int rows = settings.value(rowsKey).toInt(&rowsOk);
    const int cols = settings.value(colsKey).toInt(&colsOk);
    const QStringList cells = settings.value(cellsKey).toStringList();
    // The file is the user's to edit: a size the grid would refuse, or texts that do
    // not fill it, leave the grid as a first start makes it.
    if (!rowsOk || !colsOk || rows < 1 || cols < 1 || rows > maxGridSize || cols > maxGridSize ||
        cells.size() != qsizetype(rows) * cols)
        return;
    GridHistory& history = window_.gridHistory();
    history.record(QString(), [&] {
        window_.setGridRowCount(rows);
        window_.setGridColCount(cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                history.setText(r, c, cells[r * cols + c]);
    });
    // Where the last run ended is no step to undo.
    history.stack().clear();
}

void WindowMemory::save() {
    QSettings settings = programSettings();
    settings.setValue(geometryKey, window_.widget().saveGeometry());
    settings.setValue(stateKey, window_.widget().saveState());
    settings.setValue(splitterKey, splitter_.saveState());
    if (!restoreMatrixAction->isChecked()) {
        // Nothing of the user's matrix stays behind unasked.
        settings.remove(rowsKey);
        settings.remove(colsKey);
        settings.remove(cellsKey);
        return;
    }
    // What is being typed into a cell counts, as it does for a reduction.
    window_.gridHistory().commitEditor();
    const GridHistory::Snapshot grid = window_.gridHistory().snapshot();
    QStringList cells;
    cells.reserve(qsizetype(grid.texts.size()));
    for (const QString& text : grid.texts)
        cells << text;
    settings.setValue(rowsKey, grid.rows);
    settings.setValue(colsKey, grid.cols);
    settings.setValue(cellsKey, cells);
}

} // namespace korvalen::ui
