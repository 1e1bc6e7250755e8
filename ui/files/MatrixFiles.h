// Matrix files: the grid's texts opened from .tsv, .csv (tab-, ";"- or comma-separated)
// and a sheet of .xlsx and .ods, saved to .tsv (tab-separated) and .csv (";"-separated,
// as a spreadsheet writes it where the decimal mark is a comma), and a file dropped onto
// the window. Reading is command/'s (command/matrix_file.h), so korvalen-cli reads the
// same files: UTF-8 with or without a byte-order mark, else CP1251.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QFileDialog;
class QMimeData;
class QTableWidget;
class QWidget;

namespace korvalen {
struct MatrixFileFailure;
}

namespace korvalen::ui {

class GridHistory;
class Prompts;

class MatrixFiles : public QObject {
    Q_OBJECT

public:
    // maxSize bounds the rows and columns of an opened matrix. Drops are taken from the
    // window and from every widget in dropTargets. decimalSeparator gives the user's
    // separator, in which an opened file's numbers are written into the grid.
    MatrixFiles(QWidget& window, QTableWidget& grid, GridHistory& history, Prompts& prompts,
                int maxSize, const QList<QWidget*>& dropTargets,
                std::function<std::string()> decimalSeparator);

    // Replaces the grid by the file's matrix (its rows, the longest row's columns) as
    // one undoable command. A workbook of several sheets asks which one (through the
    // Prompts, a dialog named "chooseSheetDialog"); declined, nothing changes. Throws
    // Exception with the message for the user when the file cannot be read or holds no
    // matrix that fits; the grid is then unchanged.
    void open(const QString& path);
    // Writes the grid, every cell of its size, UTF-8 without a byte-order mark, CR LF:
    // ";"-separated when the name ends in .csv, tab-separated otherwise; all or nothing.
    // Throws Exception with the reason on failure.
    void save(const QString& path);

    // The dialogs, made on first use and kept, so they remember the folder.
    void openWithDialog();
    void saveWithDialog();

    // The matrix file a drag carries, if any: one local .tsv, .csv, .txt, .xlsx or .ods
    // file.
    static QString droppedFile(const QMimeData* data);

signals:
    // A matrix file was dropped onto the window.
    void dropped(const QString& path);
    // A matrix file is in the grid now, however it was opened.
    void opened(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString failureText(const MatrixFileFailure& error, const QString& name) const;

    QWidget& window_;
    QTableWidget& grid_;
    GridHistory& history_;
    Prompts& prompts_;
    int maxSize_;
    std::function<std::string()> decimalSeparator_;
    QFileDialog* openDialog_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
};

} // namespace korvalen::ui
