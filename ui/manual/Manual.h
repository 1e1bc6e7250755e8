// "Справка → Руководство" (F1): the user's manual, Russian HTML pages in the program's
// resources, with a contents list and a search field. Its table of keys is made from the
// action table, so that it says what the menus do.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace korvalen::ui {

class MainWindow;

// Where a problem is reported, and the terms the program is given under: named once,
// here, and shown on the manual's first page.
inline constexpr char problemReportAddress[] = "https://korvalen.example.org/problems";
inline constexpr char licenceText[] = "условия распространения указаны в файле copyright пакета";

class Manual final : public QWidget {
    Q_OBJECT

public:
    // Connects "Руководство" to the manual, made on first use.
    static void install(MainWindow& window);

    explicit Manual(MainWindow& window);

    // The page's HTML as shown, its placeholders filled in; empty for an unknown page.
    static QString pageHtml(const QString& page);
    // The rows of the keys table: the command's path in the menus, its keys as the menus
    // show them.
    static QString shortcutTableHtml();

    void showPage(const QString& page);

private:
    void search(const QString& text);

    QLineEdit* search_ = nullptr;
    QListWidget* contents_ = nullptr;
    QTextBrowser* page_ = nullptr;
};

} // namespace korvalen::ui
