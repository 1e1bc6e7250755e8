#include "ui/Actions.h"

#include "ui/Texts.h"
#include "ui/files/ProgramSettings.h"
#include "ui/program/Guarded.h"
#include "ui/program/Icons.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>
#include <stdexcept>
#include <utility>

namespace korvalen::ui {

namespace {

using namespace texts;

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
     .icon = icons::save},
    {.name = "exportPdf", .caption = exportPdfCaption, .letter = "Э", .hint = exportPdfHint,
     .menu = Menu::file, .place = 210},
    {.name = "exportLatex", .caption = exportLatexCaption, .letter = "т", .hint = exportLatexHint,
     .menu = Menu::file, .place = 220},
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
    // Вид
    {.name = "showOperations", .caption = showOperationsCaption, .letter = "П",
     .hint = showOperationsHint, .menu = Menu::view, .place = 100,
     .settingsKey = "view/showOperations"},
    {.name = "stepwise", .caption = stepwiseCaption, .letter = "ш", .hint = stepwiseHint,
     .menu = Menu::view, .place = 110, .button = 400, .buttonName = "stepwiseButton",
     .icon = icons::stepwise},
    {.name = "rightSide", .caption = rightSideCaption, .letter = "ч", .hint = rightSideHint,
     .menu = Menu::view, .place = 200, .settingsKey = "view/rightSide"},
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
};
// clang-format on

// The toolbar's separators open the groups of buttons; the first three have names.
constexpr std::pair<int, const char*> buttonSeparators[] = {
    {200, "ToolButton5"}, {300, "ToolButton3"}, {400, "stepwiseSeparator"}};

const char* buttonSeparatorName(int group) {
    for (const auto& [opens, name] : buttonSeparators)
        if (opens == group)
            return name;
    return "";
}

// Swallows the tooltip of the one toolbar button that shows none.
class NoToolTip final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

std::span<const MenuRow> menuTable() {
    return menus;
}

std::span<const ActionRow> actionTable() {
    return actions;
}

const ActionRow* actionRow(const QString& name) {
    for (const ActionRow& row : actions)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

QString markedCaption(const QString& caption, const char* letter) {
    QString marked = caption;
    marked.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (!letter)
        return marked;
    const qsizetype at = marked.indexOf(QString::fromUtf8(letter));
    if (at >= 0)
        marked.insert(at, QLatin1Char('&'));
    return marked;
}

WindowActions::WindowActions(QMainWindow& window, Prompts& prompts)
    : QObject(&window), window_(window), prompts_(prompts) {
    setObjectName("windowActions");
    for (const ActionRow& row : actions)
        if (!row.submenu)
            actions_[row.name] = make(row);
    buildMenus(window);
    buildToolBar(window);
}

QAction* WindowActions::make(const ActionRow& row) {
    auto* action = new QAction(markedCaption(QString::fromUtf8(row.caption), row.letter), &window_);
    action->setObjectName(row.name);
    if (row.hint) {
        action->setToolTip(QString::fromUtf8(row.hint));
        action->setStatusTip(QString::fromUtf8(row.hint));
    }
    if (row.keys) {
        action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(row.keys)));
        // Window-wide, so that an open cell editor does not keep the key.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (row.icon)
        action->setIcon(row.icon());
    // The menus show no pictures.
    action->setIconVisibleInMenu(false);
    if (row.settingsKey) {
        const QString key = QString::fromLatin1(row.settingsKey);
        action->setCheckable(true);
        action->setChecked(programSettings().value(key, row.checkedByDefault).toBool());
        connect(action, &QAction::toggled, this,
                [key](bool on) { programSettings().setValue(key, on); });
    }
    return action;
}

void WindowActions::buildMenus(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();
    bar->setObjectName("MainMenu1");
    for (const MenuRow& m : menus) {
        QMenu* menu = bar->addMenu(markedCaption(QString::fromUtf8(m.title), m.letter));
        menu->setObjectName(m.name);
        menus_[m.menu] = menu;
        int group = -1;
        for (const ActionRow& row : actions) {
            if (row.menu != m.menu)
                continue;
            if (group >= 0 && row.place / 100 != group)
                menu->addSeparator()->setIconVisibleInMenu(false);
            group = row.place / 100;
            if (row.submenu) {
                auto* sub =
                    new QMenu(markedCaption(QString::fromUtf8(row.caption), row.letter), &window);
                sub->setObjectName(row.submenu);
                menu->addMenu(sub);
                sub->menuAction()->setObjectName(row.name);
                sub->menuAction()->setIconVisibleInMenu(false);
                submenus_[row.name] = sub;
            } else {
                menu->addAction(actions_.at(row.name));
            }
        }
    }
}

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
    for (const ActionRow& row : actions)
        if (row.button > 0)
            buttons.push_back(&row);
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const ActionRow* a, const ActionRow* b) { return a->button < b->button; });
    int group = -1;
    for (const ActionRow* row : buttons) {
        if (group >= 0 && row->button / 100 != group)
            toolBar_->addSeparator()->setObjectName(buttonSeparatorName(row->button / 100 * 100));
        group = row->button / 100;
        QAction* action = actions_.at(row->name);
        toolBar_->addAction(action);
        QWidget* widget = toolBar_->widgetForAction(action);
        widget->setObjectName(row->buttonName);
        // The save button shows no tip, as it always has.
        if (std::string_view(row->name) == "Save")
            widget->installEventFilter(new NoToolTip(widget));
    }
}

QAction* WindowActions::action(const char* name) const {
    if (const auto found = actions_.find(name); found != actions_.end())
        return found->second;
    throw std::logic_error(std::string("no action ") + name);
}

QMenu* WindowActions::menu(Menu menu) const {
    return menus_.at(menu);
}

QMenu* WindowActions::submenu(const char* name) const {
    return submenus_.at(name);
}

void WindowActions::on(const char* name, std::function<void()> handler) {
    const ActionRow* row = actionRow(QString::fromLatin1(name));
    QAction* target = action(name);
    handled_[name] = true;
    const bool waits = row && row->offDuringRun;
    connect(target, &QAction::triggered, this, [this, waits, handler = std::move(handler)] {
        if (waits && running_)
            return;
        guarded(prompts_, &window_, handler);
    });
}

void WindowActions::availableWhen(const char* name, std::function<bool()> available) {
    action(name);
    available_[name] = std::move(available);
}

void WindowActions::addPaneItems(QMenu& menu) const {
    menu.addSeparator();
    for (const ActionRow& row : actions) {
        if (row.menu != Menu::pane)
            continue;
        QAction* item = actions_.at(row.name);
        if (const auto found = available_.find(row.name); found != available_.end())
            item->setEnabled(found->second());
        menu.addAction(item);
    }
}

void WindowActions::setRunning(bool running) {
    running_ = running;
    if (running) {
        // Back as it was afterwards: the undo items follow their stack meanwhile.
        offForRun_.clear();
        for (const ActionRow& row : actions)
            if (row.offDuringRun && !row.submenu)
                if (QAction* a = actions_.at(row.name); a->isEnabled()) {
                    a->setEnabled(false);
                    offForRun_.append(a);
                }
    } else {
        for (const QPointer<QAction>& a : std::as_const(offForRun_))
            if (a)
                a->setEnabled(true);
        offForRun_.clear();
    }
}

QStringList WindowActions::unhandled() const {
    QStringList names;
    for (const ActionRow& row : actions)
        if (!row.submenu && !row.settingsKey && !handled_.contains(row.name))
            names << QString::fromLatin1(row.name);
    return names;
}

} // namespace korvalen::ui
