// The keys of the menus: the usual shortcuts of saving, printing, ending and help, and
// the Alt-letter keys of the menu bar and its menus, every caption with its letter
// marked by '&'. The caption's text stays as it is; only that letter is underlined.
// One table for all menus, so no two letters meet: the menus' letters differ from each
// other, and so do the letters of the items within each menu. A new menu item takes a
// free letter here; tests/ui/tst_shortcuts.cpp checks that every item has one.
#pragma once

#include <QString>

class QMenuBar;

namespace korvalen::ui {

class TForm2;

inline constexpr const char* acceleratedCaptions[] = {
    // The menu bar, left to right.
    "&Файл", "&Правка", "&Расчёты", "&Вид", "&Очистка", "&Справка",
    // Файл
    "&Открыть матрицу…", "&Недавние матрицы", "Сохранить &матрицу…", "&Сохранить",
    "&Экспорт в PDF…", "Экспор&т в LaTeX…", "П&редварительный просмотр", "&Печать", "&Выход",
    // Правка
    "&Отменить", "&Повторить", "&Вырезать", "&Копировать", "В&ставить", "&Удалить",
    // Расчёты
    "&Привести к ГСВ", "&Размерность", "&Обратная матрица",
    // Вид
    "&Показывать операции", "По&шагово", "Последний столбец — правая &часть", "&Моноширинный шрифт",
    "&Номера строк и столбцов", "&Без ограничения величины чисел",
    "&Восстанавливать матрицу при запуске",
    // Очистка
    "очистить &ввод", "очистить &результат",
    // Справка (its first item is "&Справка", as the menu)
    "&О программе"};

// The caption with its letter marked, as the table has it; a caption that begins with
// one of the table's and a blank ("Отменить «правка ячейки»") takes its letter too.
// Unchanged when the table has none, or when the caption has its '&' already.
QString withAccelerator(const QString& caption);

// Marks the letter of every menu of the bar and of every item in them, submenus
// included. An item whose caption already has its '&' keeps it.
void markAccelerators(QMenuBar* bar);

// Save Ctrl+S, print Ctrl+P, exit Ctrl+Q, help F1 (the menus show them), and the
// letters of the window's whole menu bar. Ctrl+Enter stays GSV's own.
void assignKeys(TForm2& form);

} // namespace korvalen::ui
