// The dimension dialog: sets the number of rows and columns of the main window's grid.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvalen::ui {

class MainWindow;

// The largest row or column count the dialog gives the grid: the largest n at which an
// n x n grid of integers -9..9 reduces and shows its report within about a second on
// a developer machine (scripts/measure-window). Larger numbers can make any size slow;
// the reduction runs on a worker and can be cancelled.
inline constexpr int maxGridSize = 90;

// A plain window rather than a QDialog: Enter and Esc in its fields press no button.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Made once, after the main window; shows the grid's size.
    explicit TForm1(MainWindow& form2);

    QLabel* Label1;
    QLineEdit* Edit2;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QPushButton* Button1;
    QPushButton* Button2;

public slots:
    void Button1Click();
    void Button2Click();
    // The grid's size has changed: by the dialog's OK the fields keep what the user
    // typed; by anything else (a file opened, a paste, undo) they take the new size.
    void gridResized();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    MainWindow& form2_;
    bool applying_ = false; // OK is changing the grid
};

} // namespace korvalen::ui
