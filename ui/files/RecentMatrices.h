// "Файл → Недавние матрицы": the last few matrix files opened, newest first, kept
// between runs. Choosing one opens it again; one that can no longer be opened is shown
// with its reason and leaves the list.
#pragma once

#include <QObject>
#include <QStringList>

class QMenu;

namespace korvalen::ui {

class MainWindow;

class RecentMatrices : public QObject {
    Q_OBJECT

public:
    // How many files the list keeps.
    static constexpr int kept = 6;

    // Fills the submenu of "Файл" with the files the last run kept; the window tells
    // it of every file opened.
    RecentMatrices(MainWindow& window, QMenu& menu);

    // A matrix file was opened: it goes to the top of the list.
    void opened(const QString& path);
    QStringList files() const { return files_; }

    QMenu* menu;

private:
    void forget(const QString& path);
    void store() const;
    void rebuild();

    MainWindow& window_;
    QStringList files_;
};

} // namespace korvalen::ui
