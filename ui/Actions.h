// The window's commands as one table: for every action its name, caption and Alt letter,
// hint, keys, its place in a menu and on the toolbar, whether it waits while a run is
// under way, and whether it is a choice kept between runs. WindowActions makes the
// actions, the menu bar, the toolbar and the pane's context menu from the table alone;
// the features that own a command connect their handler to its row by name.
#pragma once

#include "ui/program/Prompts.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

class QAction;
class QActionGroup;
class QIcon;
class QMainWindow;
class QMenu;
class QToolBar;
class QUndoStack;

namespace korvalen::ui {

// The menus of the bar, left to right, and the program's part of the pane's context menu.
enum class Menu { none, file, edit, calc, view, clear, help, pane };

struct MenuRow {
    Menu menu;
    const char* name;   // the menu's object name
    const char* title;  // from ui/Texts.h
    const char* letter; // its Alt letter, as in ActionRow
};

struct ActionRow {
    const char* name;    // the action's object name
    const char* caption; // from ui/Texts.h, without its letter
    // The Alt letter: the caption's first occurrence of it (case counts) is underlined.
    // None for the items of the pane's menu, whose letters are Qt's own items'.
    const char* letter = nullptr;
    const char* hint = nullptr; // tool tip and status tip
    // Portable key texts, "Ctrl+Shift+Z; Ctrl+Y"; the menu shows the first.
    const char* keys = nullptr;
    Menu menu = Menu::none;
    // The order within the menu; a separator stands between two items of different
    // hundreds (items 200 and 210 are neighbours, 220 and 300 are not).
    int place = 0;
    // The order on the toolbar, 0 for none, its hundreds grouped as in the menus; the
    // button's object name.
    int button = 0;
    const char* buttonName = nullptr;
    bool buttonTip = true; // the button shows the hint as its tool tip
    QIcon (*icon)() = nullptr;
    // Turned off while a run is under way (and back on after it, if it was on): what
    // changes the grid or the pane, which the run reads and writes.
    bool offDuringRun = false;
    // A checkable item kept in the program's settings under this key: on or off, or,
    // with a value, one of the rows of that key (a radio group, "calc/method" =
    // "gauss"), checked by default when the settings hold no value of the group.
    const char* settingsKey = nullptr;
    bool checkedByDefault = false;
    const char* settingsValue = nullptr;
    // The row is a submenu of this object name; the row's name is its item's. The rows
    // whose `inside` names it are its items, ordered and grouped by place as a menu's.
    const char* submenu = nullptr;
    const char* inside = nullptr;
};

std::span<const MenuRow> menuTable();
std::span<const ActionRow> actionTable();
// The row of that name; nullptr when there is none.
const ActionRow* actionRow(const QString& name);
// The caption with its letter marked by '&' ("Сохранить &матрицу…"); an '&' of the
// caption itself is doubled, so that it shows. Without a letter the caption is as given.
QString markedCaption(const QString& caption, const char* letter);

// The undo items say what they undo ("Отменить «правка ячейки»"), keeping their letter,
// and are on only while there is a step to undo or redo.
void showUndoSteps(QUndoStack& stack, QAction& undo, QAction& redo);

class WindowActions final : public QObject {
    Q_OBJECT

public:
    // Makes every action of the table and the window's menu bar and toolbar from it
    // (the window's own table unless a test passes another). A handler's exception is
    // caught and shown through the prompts.
    WindowActions(QMainWindow& window, Prompts& prompts,
                  std::span<const ActionRow> rows = actionTable(),
                  std::span<const MenuRow> menus = menuTable());

    // The action, menu or submenu of a row; a name the table lacks is a fault.
    QAction* action(const char* name) const;
    QMenu* menu(Menu menu) const;
    QMenu* submenu(const char* name) const;
    QToolBar* toolBar() const { return toolBar_; }

    // What choosing the item does. Items that are off during a run do nothing while
    // one is under way, even when reached by a path that ignores their being off.
    void on(const char* name, std::function<void()> handler);
    // Whether an item of the pane's menu can be chosen now; asked as the menu opens.
    void availableWhen(const char* name, std::function<bool()> available);
    // Adds the program's items to the pane's context menu, after a separator.
    void addPaneItems(QMenu& menu) const;
    // Turns the rows marked offDuringRun off for a run, and back on after it.
    void setRunning(bool running);
    // The rows that can be chosen but have no handler: empty once the window is built.
    QStringList unhandled() const;
    // The choice of the group kept under that settings key: the chosen item's text.
    QString chosen(const char* settingsKey) const;

private:
    const ActionRow* row(std::string_view name) const;
    QAction* make(const ActionRow& row);
    // The items of one menu, or of the submenu row `inside`, in order.
    void fill(QMenu& menu, Menu where, const char* inside);
    void buildMenus(QMainWindow& window);
    void buildToolBar(QMainWindow& window);

    QMainWindow& window_;
    Prompts& prompts_;
    std::span<const ActionRow> rows_;
    std::span<const MenuRow> menuRows_;
    bool running_ = false;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> submenus_;
    std::map<Menu, QMenu*> menus_;
    std::map<std::string, std::function<bool()>> available_;
    std::map<std::string, bool> handled_;
    std::map<std::string, QActionGroup*> groups_;
    QToolBar* toolBar_ = nullptr;
    QList<QPointer<QAction>> offForRun_;
};

} // namespace korvalen::ui
