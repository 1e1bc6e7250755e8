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

// Where a problem is reported (the package's contact address, set with the build), and
// the terms the program is given under: named once, here, and shown on the manual's
// first page. No licence has been chosen yet; the text says so rather than name one.
extern const char problemReportAddress[];
inline constexpr char licenceText[] =
    "пока не выбрана: ни исходные тексты, ни пакет не называют лицензию; об условиях "
    "использования и распространения спросите по адресу для сообщений";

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
