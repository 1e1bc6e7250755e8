/*
 * Builds the main window's actions, menus and toolbar from constant tables and keeps them in step
 * with the settings and with a running calculation. The constructor first makes one action for
 * each row that opens no submenu, then the menus and the toolbar pick these up by name, so that
 * order is fixed. Callers attach their handlers by the same names through on(), and setRunning()
 * switches off the rows marked for it while a calculation runs. A row's name ties everything
 * together: it is the action's object name and the key of the lookups.
 */
#include "ui/Actions.h"

#include "ui/Texts.h"
#include "ui/files/ProgramSettings.h"
#include "ui/program/Guarded.h"
#include "ui/program/Icons.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUndoStack>
#include <QWidget>
#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace korvalen::ui {

namespace {

using namespace texts;

// The order here is the order on the menu bar. The pane's context menu has no row, because it is
// not on the bar: addPaneItems() fills it.
constexpr MenuRow menus[] = {
    {Menu::file, "N4", menuFile, "Ф"},    {Menu::edit, "menuEdit", menuEdit, "П"},
    {Menu::calc, "N5", menuCalc, "Р"},    {Menu::view, "viewMenu", menuView, "В"},
    {Menu::clear, "N11", menuClear, "О"}, {Menu::help, "N6", menuHelp, "С"},
};

// Menus first by menu, then by place; the toolbar by button. The old menu items'
// names are their actions' (N1 is Save, N8 is GSV, ...: in Qt a menu item is its action).
// clang-format off
constexpr ActionRow actions[] = {
    // Файл
    {.name = "openMatrix", .caption = openMatrixCaption, .letter = "О", .hint = openMatrixHint,
     .keys = "Ctrl+O", .menu = Menu::file, .place = 100},
    {.name = "recentMatricesItem", .caption = recentMatricesCaption, .letter = "Н",
     .menu = Menu::file, .place = 110, .submenu = "recentMatricesMenu"},
    {.name = "saveMatrix", .caption = saveMatrixCaption, .letter = "м", .hint = saveMatrixHint,
     .keys = "Ctrl+Shift+S", .menu = Menu::file, .place = 120},
    {.name = "Save", .caption = saveCaption, .letter = "С", .hint = saveHint, .keys = "Ctrl+S",
     .menu = Menu::file, .place = 200, .button = 100, .buttonName = "ToolButton1",
     .buttonTip = false, .icon = icons::save},
    {.name = "exportPdf", .caption = exportPdfCaption, .letter = "Э", .hint = exportPdfHint,
     .menu = Menu::file, .place = 210},
    {.name = "exportLatex", .caption = exportLatexCaption, .letter = "т", .hint = exportLatexHint,
     .menu = Menu::file, .place = 220},
    {.name = "exportXlsx", .caption = exportXlsxCaption, .letter = "к", .hint = exportXlsxHint,
     .menu = Menu::file, .place = 230, .offDuringRun = true},
    // It checks every variant with the reduction, which shares the process's memory
    // budget with a run: it waits for the run.
    {.name = "variants", .caption = variantsCaption, .letter = "а", .hint = variantsHint,
     .menu = Menu::file, .place = 300, .offDuringRun = true},
    {.name = "preview", .caption = previewCaption, .letter = "р", .hint = previewHint,
     .menu = Menu::file, .place = 400},
    {.name = "print", .caption = printCaption, .letter = "П", .hint = printHint, .keys = "Ctrl+P",
     .menu = Menu::file, .place = 410, .button = 110, .buttonName = "ToolButton2",
     .icon = icons::print},
    {.name = "exit", .caption = exitCaption, .letter = "В", .hint = exitHint, .keys = "Ctrl+Q",
     .menu = Menu::file, .place = 500},
    // Правка
    {.name = "editUndo", .caption = undoCaption, .letter = "О", .keys = "Ctrl+Z",
     .menu = Menu::edit, .place = 100, .offDuringRun = true},
    {.name = "editRedo", .caption = redoCaption, .letter = "П", .keys = "Ctrl+Shift+Z; Ctrl+Y",
     .menu = Menu::edit, .place = 110, .offDuringRun = true},
    {.name = "editCut", .caption = cutCaption, .letter = "В", .keys = "Ctrl+X", .menu = Menu::edit,
     .place = 200, .offDuringRun = true},
    {.name = "editCopy", .caption = copyCaption, .letter = "К", .keys = "Ctrl+C",
     .menu = Menu::edit, .place = 210},
    {.name = "editPaste", .caption = pasteCaption, .letter = "с", .keys = "Ctrl+V",
     .menu = Menu::edit, .place = 220, .offDuringRun = true},
    {.name = "editDelete", .caption = deleteCaption, .letter = "У", .keys = "Del",
     .menu = Menu::edit, .place = 230, .offDuringRun = true},
    // Расчёты. Ctrl with the main Enter (Return) or the keypad Enter.
    {.name = "GSV", .caption = gsvCaption, .letter = "П", .hint = gsvHint,
     .keys = "Ctrl+Enter; Ctrl+Return", .menu = Menu::calc, .place = 100, .button = 200,
     .buttonName = "go", .icon = icons::reduce, .offDuringRun = true},
    {.name = "changeDim", .caption = changeDimCaption, .letter = "Р", .hint = changeDimHint,
     .menu = Menu::calc, .place = 110, .button = 210, .buttonName = "ToolButton4",
     .icon = icons::dimension, .offDuringRun = true},
    {.name = "inverse", .caption = inverseCaption, .letter = "О", .hint = inverseHint,
     .menu = Menu::calc, .place = 200, .offDuringRun = true},
    {.name = "determinant", .caption = determinantCaption, .letter = "д",
     .hint = determinantHint, .menu = Menu::calc, .place = 210, .offDuringRun = true},
    {.name = "cramer", .caption = cramerCaption, .letter = "К", .hint = cramerHint,
     .menu = Menu::calc, .place = 220, .offDuringRun = true},
    // The method and the pivot rule of every run: radio groups, kept by their names.
    {.name = "methodItem", .caption = methodCaption, .letter = "М", .menu = Menu::calc,
     .place = 300, .submenu = "methodMenu"},
    {.name = "methodClassic", .caption = methodClassicCaption, .letter = "п", .menu = Menu::calc,
     .place = 300, .offDuringRun = true, .settingsKey = "calc/method", .checkedByDefault = true,
     .settingsValue = "classic", .inside = "methodItem"},
    {.name = "methodGauss", .caption = methodGaussCaption, .letter = "Г", .menu = Menu::calc,
     .place = 300, .offDuringRun = true, .settingsKey = "calc/method", .settingsValue = "gauss",
     .inside = "methodItem"},
    {.name = "methodJordan", .caption = methodJordanCaption, .letter = "Ж", .menu = Menu::calc,
     .place = 300, .offDuringRun = true, .settingsKey = "calc/method", .settingsValue = "jordan",
     .inside = "methodItem"},
    {.name = "pivotItem", .caption = pivotCaption, .letter = "В", .menu = Menu::calc,
     .place = 310, .submenu = "pivotMenu"},
    {.name = "pivotFirst", .caption = pivotFirstCaption, .letter = "п", .menu = Menu::calc,
     .place = 310, .offDuringRun = true, .settingsKey = "calc/pivot", .checkedByDefault = true,
     .settingsValue = "first", .inside = "pivotItem"},
    {.name = "pivotUnit", .caption = pivotUnitCaption, .letter = "в", .menu = Menu::calc,
     .place = 310, .offDuringRun = true, .settingsKey = "calc/pivot", .settingsValue = "unit",
     .inside = "pivotItem"},
    {.name = "pivotInteger", .caption = pivotIntegerCaption, .letter = "д", .menu = Menu::calc,
     .place = 310, .offDuringRun = true, .settingsKey = "calc/pivot", .settingsValue = "integer",
     .inside = "pivotItem"},
    {.name = "practice", .caption = practice::caption, .letter = "с", .hint = practice::hint,
     .keys = "Ctrl+R", .menu = Menu::calc, .place = 400, .button = 410,
     .buttonName = "practiceButton", .icon = icons::practice},
    {.name = "checkSolution", .caption = checkSolutionCaption, .letter = "т",
     .hint = checkSolutionHint, .keys = "Ctrl+K", .menu = Menu::calc, .place = 410},
    // Вид
    {.name = "showOperations", .caption = showOperationsCaption, .letter = "П",
     .hint = showOperationsHint, .menu = Menu::view, .place = 100,
     .settingsKey = "view/showOperations"},
    {.name = "stepwise", .caption = stepwiseCaption, .letter = "ш", .hint = stepwiseHint,
     .menu = Menu::view, .place = 110, .button = 400, .buttonName = "stepwiseButton",
     .icon = icons::stepwise},
    {.name = "rightSide", .caption = rightSideCaption, .letter = "ч", .hint = rightSideHint,
     .menu = Menu::view, .place = 200, .settingsKey = "view/rightSide"},
    {.name = "homogeneous", .caption = homogeneousCaption, .letter = "О",
     .hint = homogeneousHint, .menu = Menu::view, .place = 210,
     .settingsKey = "view/homogeneous"},
    {.name = "monospace", .caption = monospaceCaption, .letter = "М", .hint = monospaceHint,
     .menu = Menu::view, .place = 300, .settingsKey = "view/monospace"},
    {.name = "rowColumnNumbers", .caption = rowColumnNumbersCaption, .letter = "Н",
     .hint = rowColumnNumbersHint, .menu = Menu::view, .place = 310,
     .settingsKey = "view/rowColumnNumbers", .checkedByDefault = true},
    {.name = "noBound", .caption = noBoundCaption, .letter = "Б", .hint = noBoundHint,
     .menu = Menu::view, .place = 320, .settingsKey = "view/noBound"},
    {.name = "restoreMatrix", .caption = restoreMatrixCaption, .letter = "В",
     .hint = restoreMatrixHint, .menu = Menu::view, .place = 330,
     .settingsKey = "view/restoreMatrix"},
    {.name = "zoomIn", .caption = zoomInCaption, .letter = "К", .hint = zoomInHint,
     .keys = "Ctrl+=; Ctrl++", .menu = Menu::view, .place = 400},
    {.name = "zoomOut", .caption = zoomOutCaption, .letter = "е", .hint = zoomOutHint,
     .keys = "Ctrl+-", .menu = Menu::view, .place = 410},
    {.name = "zoomReset", .caption = zoomResetCaption, .letter = "а", .hint = zoomResetHint,
     .keys = "Ctrl+0", .menu = Menu::view, .place = 420},
    {.name = "projector", .caption = projectorCaption, .letter = "ф", .hint = projectorHint,
     .menu = Menu::view, .place = 430, .settingsKey = "view/projector"},
    // Очистка
    {.name = "clS", .caption = clSCaption, .letter = "в", .hint = clSHint, .menu = Menu::clear,
     .place = 100, .button = 300, .buttonName = "ToolButton6", .icon = icons::clearInput,
     .offDuringRun = true},
    {.name = "clR", .caption = clRCaption, .letter = "р", .hint = clRHint, .menu = Menu::clear,
     .place = 110, .button = 310, .buttonName = "ToolButton7", .icon = icons::clearResult,
     .offDuringRun = true},
    // Справка
    {.name = "help", .caption = helpCaption, .letter = "С", .hint = helpHint, .menu = Menu::help,
     .place = 100},
    {.name = "manual", .caption = manualCaption, .letter = "Р", .hint = manualHint, .keys = "F1",
     .menu = Menu::help, .place = 105},
    {.name = "about", .caption = aboutCaption, .letter = "О", .hint = aboutHint,
     .menu = Menu::help, .place = 110},
    // The pane's context menu, after Qt's own items.
    {.name = "copyReport", .caption = copyReportCaption, .hint = copyReportHint,
     .menu = Menu::pane, .place = 100},
    {.name = "copyLatex", .caption = copyLatexCaption, .hint = copyLatexHint, .menu = Menu::pane,
     .place = 110},
    {.name = "copyResultTable", .caption = copyResultTableCaption, .menu = Menu::pane,
     .place = 120},
    {.name = "copyResultNumbers", .caption = copyResultNumbersCaption, .menu = Menu::pane,
     .place = 130},
    {.name = "copyChain", .caption = practice::copyButton, .menu = Menu::pane, .place = 150},
};
// clang-format on

// The toolbar's separators open the groups of buttons; the first three have names.
constexpr std::pair<int, const char*> buttonSeparators[] = {
    {200, "ToolButton5"}, {300, "ToolButton3"}, {400, "stepwiseSeparator"}};

// Takes the number that opens a group, a multiple of 100. With the buttons of the table above,
// separators come before 200, 300 and 400, and all three are listed.
const char* buttonSeparatorName(int group) {
    for (const auto& [opens, name] : buttonSeparators)
        if (opens == group)
            return name;
    // A group that is not listed gets a separator with an empty name, which is harmless to the
    // layout.
    return "";
}

// Swallows the tooltip of the one toolbar button that shows none.
class NoToolTip final : public QObject {
public:
    using QObject::QObject;
    // Returning true ends the event here, so the button never gets to show the tip. Other events
    // pass on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The span points into a constant array that lives as long as the program, so callers may keep it
// and pointers to its rows.
std::span<const MenuRow> menuTable() {
    return menus;
}

std::span<const ActionRow> actionTable() {
    return actions;
}

// Searches the fixed table by object name. Null means that the name is not in it, and callers have
// to allow for that.
const ActionRow* actionRow(const QString& name) {
    for (const ActionRow& row : actions)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

// Puts the access key's ampersand before the first occurrence of the letter. The search is
// case-sensitive, so the table's letters are written just as they stand in the caption: the
// capital Н marks the start of "Номера строк и столбцов", giving "&Номера строк и столбцов".
QString markedCaption(const QString& caption, const char* letter) {
    QString marked = caption;
    // A real ampersand is doubled so that Qt shows it instead of reading it as a marker. This has
    // to come before the insertion, which would otherwise be doubled too.
    marked.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (!letter)
        return marked;
    // Searched in the decoded text, since a Cyrillic letter takes two bytes in UTF-8. A letter
    // that the caption lacks leaves it without an access key.
    const qsizetype at = marked.indexOf(QString::fromUtf8(letter));
    if (at >= 0)
        marked.insert(at, QLatin1Char('&'));
    return marked;
}

WindowActions::WindowActions(QMainWindow& window, Prompts& prompts, std::span<const ActionRow> rows,
                             std::span<const MenuRow> menus)
    : QObject(&window), window_(window), prompts_(prompts), rows_(rows), menuRows_(menus) {
    setObjectName("windowActions");
    // Rows with a submenu are passed over: their action is the one that Qt creates with the
    // submenu, and fill() names it.
    for (const ActionRow& row : rows_)
        if (!row.submenu)
            actions_[row.name] = make(row);
    // Both builders look up ready actions by name and would throw if the loop above had not made
    // them.
    buildMenus(window);
    buildToolBar(window);
}

// Unlike actionRow(), searches the rows given to this object, which need not be the program's own
// table.
const ActionRow* WindowActions::row(std::string_view name) const {
    for (const ActionRow& r : rows_)
        if (name == r.name)
            return &r;
    return nullptr;
}

// Turns one row into an action owned by the window. The optional fields are applied only where the
// row sets them. A settings key makes the action checkable: alone it stores on or off, together
// with a value it makes the action one choice of a group.
QAction* WindowActions::make(const ActionRow& row) {
    auto* action = new QAction(markedCaption(QString::fromUtf8(row.caption), row.letter), &window_);
    action->setObjectName(row.name);
    if (row.hint) {
        action->setToolTip(QString::fromUtf8(row.hint));
        action->setStatusTip(QString::fromUtf8(row.hint));
    }
    if (row.keys) {
        // The list is split at a semicolon followed by a space, so "Ctrl+Enter; Ctrl+Return" gives
        // two shortcuts for the same action.
        action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(row.keys)));
        // Window-wide, so that an open cell editor does not keep the key.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // The table holds a function, not an icon, so the picture is made only now, when the
    // application exists.
    if (row.icon)
        action->setIcon(row.icon());
    // The menus show no pictures.
    action->setIconVisibleInMenu(false);
    if (row.settingsKey) {
        const QString key = QString::fromLatin1(row.settingsKey);
        action->setCheckable(true);
        if (row.settingsValue) {
            // One of a group: the rows of one key exclude each other, the key holds the
            // chosen row's value, and a value the settings do not know chooses the default.
            const QString value = QString::fromLatin1(row.settingsValue);
            // A reference into the map: the first row of a key finds null and creates the group,
            // and later rows of that key join it. Action groups are exclusive by default, which
            // gives the radio behaviour.
            QActionGroup*& group = groups_[row.settingsKey];
            if (!group)
                group = new QActionGroup(this);
            group->addAction(action);
            const QString stored = programSettings().value(key).toString();
            bool known = false;
            // Looks through all rows of the key, not just this one, so that every row of a group
            // reaches the same verdict. With "gauss" stored under calc/method, methodGauss is
            // checked and methodClassic is not. With nothing or an unknown word stored, no row
            // matches and methodClassic is checked by default.
            for (const ActionRow& other : rows_)
                known = known || (other.settingsValue && other.settingsKey &&
                                  QLatin1String(other.settingsKey) == key &&
                                  stored == QLatin1String(other.settingsValue));
            // Set before the connection below, so that loading a choice does not write it back to
            // the settings.
            action->setChecked(known ? stored == value : row.checkedByDefault);
            connect(action, &QAction::toggled, this, [key, value](bool on) {
                // A new choice toggles two actions, the old one off and the new one on. Only the
                // one switched on writes, so the key ends up with the new value whichever signal
                // comes first.
                if (on)
                    programSettings().setValue(key, value);
            });
        } else {
            // As with the groups, the state is loaded before the connection is made, and a key
            // that was never stored yields the row's default.
            action->setChecked(programSettings().value(key, row.checkedByDefault).toBool());
            connect(action, &QAction::toggled, this,
                    [key](bool on) { programSettings().setValue(key, on); });
        }
    }
    return action;
}

// Adds the rows of one menu, or of one submenu when inside names the row that opens it. Rows with
// an inside are left out of the top level, so each appears in just one place. The hundreds of the
// place decide the separators: places 100, 110 and 120 stand together, and 200 opens a new group.
void WindowActions::fill(QMenu& menu, Menu where, const char* inside) {
    std::vector<const ActionRow*> items;
    for (const ActionRow& r : rows_)
        if (r.menu == where &&
            (inside ? r.inside && std::string_view(r.inside) == inside : r.inside == nullptr))
            items.push_back(&r);
    // Stable, because rows may share a place: the three methods all have 300 and keep the order of
    // the table.
    std::stable_sort(items.begin(), items.end(),
                     [](const ActionRow* a, const ActionRow* b) { return a->place < b->place; });
    // No group yet, so that the menu does not begin with a separator.
    int group = -1;
    for (const ActionRow* r : items) {
        if (group >= 0 && r->place / 100 != group)
            menu.addSeparator()->setIconVisibleInMenu(false);
        group = r->place / 100;
        if (r->submenu) {
            auto* sub =
                new QMenu(markedCaption(QString::fromUtf8(r->caption), r->letter), &window_);
            sub->setObjectName(r->submenu);
            menu.addMenu(sub);
            // The row's name goes to the action that opens the submenu, while the submenu itself
            // takes the name in the submenu field. Both can then be found, and they do not clash.
            sub->menuAction()->setObjectName(r->name);
            sub->menuAction()->setIconVisibleInMenu(false);
            // Kept under the row's name, so submenu() is asked for "methodItem", not "methodMenu".
            submenus_[r->name] = sub;
            // The same routine fills the submenu with the rows that name this one as their inside.
            fill(*sub, where, r->name);
        } else {
            menu.addAction(actions_.at(r->name));
        }
    }
}

// Each menu is filled as soon as it is created, and is kept by its enum value so that menu() can
// hand it out later.
void WindowActions::buildMenus(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();
    bar->setObjectName("MainMenu1");
    for (const MenuRow& m : menuRows_) {
        QMenu* menu = bar->addMenu(markedCaption(QString::fromUtf8(m.title), m.letter));
        menu->setObjectName(m.name);
        menus_[m.menu] = menu;
        fill(*menu, m.menu, nullptr);
    }
}

// The toolbar shares its actions with the menus, so checking or disabling an action shows in both.
// It can be neither moved nor hidden, since no menu item would restore it.
void WindowActions::buildToolBar(QMainWindow& window) {
    toolBar_ = window.addToolBar(QString());
    toolBar_->setObjectName("ToolBar1");
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    // Nor can the window's context menu (on the menu bar) hide it: that item would have
    // no caption, and nothing would bring the toolbar back.
    toolBar_->toggleViewAction()->setVisible(false);

    std::vector<const ActionRow*> buttons;
    // A positive number gives the row a button and its place in the row of buttons; the rest
    // appear in menus only.
    for (const ActionRow& r : rows_)
        if (r.button > 0)
            buttons.push_back(&r);
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const ActionRow* a, const ActionRow* b) { return a->button < b->button; });
    int group = -1;
    for (const ActionRow* r : buttons) {
        // The hundreds part the groups: after Print with 110 comes GSV with 200, and the new
        // separator is looked up as 200 / 100 * 100 = 200. The division and multiplication turn
        // 210 into 200 as well, should a group not start at its round number.
        if (group >= 0 && r->button / 100 != group)
            toolBar_->addSeparator()->setObjectName(buttonSeparatorName(r->button / 100 * 100));
        group = r->button / 100;
        QAction* action = actions_.at(r->name);
        toolBar_->addAction(action);
        // The button exists only once the action has been added. It gets a name of its own, apart
        // from the action's.
        QWidget* widget = toolBar_->widgetForAction(action);
        widget->setObjectName(r->buttonName);
        // The button owns the filter, so the two are destroyed together.
        if (!r->buttonTip)
            widget->installEventFilter(new NoToolTip(widget));
    }
}

// An unknown name is a mistake in the program, not in the input, so it throws with the name in the
// text. Rows that open a submenu are not found here either; submenu() has those.
QAction* WindowActions::action(const char* name) const {
    if (const auto found = actions_.find(name); found != actions_.end())
        return found->second;
    throw std::logic_error(std::string("no action ") + name);
}

// Throws std::out_of_range for a menu without a row, such as Menu::pane with the table above.
QMenu* WindowActions::menu(Menu menu) const {
    return menus_.at(menu);
}

QMenu* WindowActions::submenu(const char* name) const {
    return submenus_.at(name);
}

// Connects a handler to the action of that name. The handler runs inside guarded() with the
// window's prompts. Looking up the action first means that a wrong name throws before anything is
// recorded as handled.
void WindowActions::on(const char* name, std::function<void()> handler) {
    const ActionRow* r = row(name);
    QAction* target = action(name);
    handled_[name] = true;
    // Worked out once, at connection time; whether a run is going on is asked afresh at each
    // trigger.
    const bool waits = r && r->offDuringRun;
    connect(target, &QAction::triggered, this, [this, waits, handler = std::move(handler)] {
        // Disabling the action is not enough by itself: showUndoSteps() sets the undo and redo
        // actions by their stack, and a change there during a run could enable them again.
        if (waits && running_)
            return;
        guarded(prompts_, &window_, handler);
    });
}

// Stores a condition that is asked each time the pane's menu is put together. It does not affect
// the action at any other moment.
void WindowActions::availableWhen(const char* name, std::function<bool()> available) {
    // Called for its exception alone, so that a misspelt name fails here instead of being stored
    // and never asked.
    action(name);
    available_[name] = std::move(available);
}

// Appends the pane's rows to a menu that the caller has already filled, behind one separator. The
// actions stay owned by the window, so the menu may be destroyed after use. Unlike fill(), it
// ignores the hundreds and puts no separators between the items.
void WindowActions::addPaneItems(QMenu& menu) const {
    menu.addSeparator();
    std::vector<const ActionRow*> items;
    for (const ActionRow& r : rows_)
        if (r.menu == Menu::pane)
            items.push_back(&r);
    std::stable_sort(items.begin(), items.end(),
                     [](const ActionRow* a, const ActionRow* b) { return a->place < b->place; });
    for (const ActionRow* r : items) {
        QAction* item = actions_.at(r->name);
        // An action without a condition keeps the state it has.
        if (const auto found = available_.find(r->name); found != available_.end())
            item->setEnabled(found->second());
        menu.addAction(item);
    }
}

// Switches off the marked actions for the length of a run and turns the same ones on again
// afterwards. Only actions that were enabled at the start are noted, so one that was off before
// the run, such as an undo with nothing to undo, is not switched on by its end.
void WindowActions::setRunning(bool running) {
    running_ = running;
    if (running) {
        // Back as it was afterwards: the undo items follow their stack meanwhile.
        offForRun_.clear();
        // Submenu rows have no entry in the action map, and at() would throw for them.
        for (const ActionRow& r : rows_)
            if (r.offDuringRun && !r.submenu)
                if (QAction* a = actions_.at(r.name); a->isEnabled()) {
                    a->setEnabled(false);
                    offForRun_.append(a);
                }
    } else {
        // The list holds guarded pointers, which become null when an action is destroyed during
        // the run.
        for (const QPointer<QAction>& a : std::as_const(offForRun_))
            if (a)
                a->setEnabled(true);
        offForRun_.clear();
    }
}

// Reads the choice from the checked action, not from the settings, so an unknown stored word shows
// up here as the default that replaced it. With methodGauss checked, "calc/method" gives "gauss".
// A key that belongs to no group, such as a plain on/off one, throws.
QString WindowActions::chosen(const char* settingsKey) const {
    for (const ActionRow& row : rows_)
        if (row.settingsValue && row.settingsKey &&
            std::string_view(row.settingsKey) == settingsKey && actions_.at(row.name)->isChecked())
            return QString::fromLatin1(row.settingsValue);
    throw std::logic_error(std::string("no choice kept under ") + settingsKey);
}

// Lists the actions that would do nothing when triggered. Submenu rows only open a menu, and rows
// with a settings key already store their state, so neither needs a handler. For example, stepwise
// is checked here because it has no settings key.
QStringList WindowActions::unhandled() const {
    QStringList names;
    for (const ActionRow& r : rows_)
        if (!r.submenu && !r.settingsKey && !handled_.contains(r.name))
            names << QString::fromLatin1(r.name);
    return names;
}

// Keeps the captions and states of undo and redo in step with the stack. The lambda refers to the
// stack and both actions, so they must stay alive while the stack can still signal; the
// connections end with the undo action, which is their context. The row pointers stay valid
// because the table is constant.
void showUndoSteps(QUndoStack& stack, QAction& undo, QAction& redo) {
    const ActionRow* undoRow = actionRow(undo.objectName());
    const ActionRow* redoRow = actionRow(redo.objectName());
    auto show = [&stack, &undo, &redo, undoRow, redoRow] {
        // With a step to undo, its name is filled into the longer caption, otherwise the plain
        // caption is used. The texts:: prefix matters: the local variable has the same name and
        // would hide the constant even in its own initializer.
        const QString undoCaption = stack.canUndo()
                                        ? QString::fromUtf8(texts::undoWhat).arg(stack.undoText())
                                        : QString::fromUtf8(texts::undoCaption);
        const QString redoCaption = stack.canRedo()
                                        ? QString::fromUtf8(texts::redoWhat).arg(stack.redoText())
                                        : QString::fromUtf8(texts::redoCaption);
        undo.setEnabled(stack.canUndo());
        // Setting the text replaces the access key along with it, so the marker is put in again
        // each time. An action that is not in the table has no letter and gets an unmarked
        // caption.
        undo.setText(markedCaption(undoCaption, undoRow ? undoRow->letter : nullptr));
        redo.setEnabled(stack.canRedo());
        redo.setText(markedCaption(redoCaption, redoRow ? redoRow->letter : nullptr));
    };
    QObject::connect(&stack, &QUndoStack::indexChanged, &undo, show);
    QObject::connect(&stack, &QUndoStack::cleanChanged, &undo, show);
    // The signals report changes only, so the present state of the stack is shown once by hand.
    show();
}

} // namespace korvalen::ui
