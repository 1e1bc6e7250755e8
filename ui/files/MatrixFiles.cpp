/*
 * Moves matrices between the grid and files. Opening reads the bytes, lets the user pick a sheet
 * where there are several, parses them and checks the size, and changes the grid only once all of
 * that has succeeded; saving takes a snapshot of the grid, formats it as text and hands it to
 * saveWhole. Failures leave both as an Exception with a ready message, a declined dialog as a
 * plain return. The event filter recognises a dropped file by its name and only announces it with
 * dropped(); opening it is left to whoever listens.
 */
#include "ui/files/MatrixFiles.h"

#include "arith/exceptions.h"
#include "command/matrix_file.h"
#include "command/matrix_text.h"
#include "command/text_decoding.h"
#include "ui/Texts.h"
#include "ui/files/AtomicSave.h"
#include "ui/files/FileErrors.h"
#include "ui/grid/GridHistory.h"
#include "ui/program/Prompts.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMimeData>
#include <QTableWidget>
#include <QUrl>
#include <cerrno>

namespace korvalen::ui {

namespace {

QString tr8(const char* text) {
    return QString::fromUtf8(text);
}

constexpr qint64 maxFileBytes = qint64(maxMatrixFileBytes);

// Being noreturn, it lets the checks in open() run on without else branches: past a refuse() the
// tested condition is known not to hold.
[[noreturn]] void refuse(const QString& message) {
    throw Exception(message.toStdString());
}

bool isCsv(const QString& path) {
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

} // namespace

QString MatrixFiles::failureText(const MatrixFileFailure& error, const QString& name) const {
    using Kind = MatrixFileFailure::Kind;
    switch (error.kind) {
    case Kind::notText:
        return tr8(texts::matrixNotText)
            .arg(name,
                 tr8(error.notText == NotText::utf16 ? texts::notTextUtf16 : texts::notTextNul));
    case Kind::unclosedQuote:
    case Kind::textAfterQuote:
        // The line number goes into the inner text first; the name and the finished text then go
        // in together, so a '%' sequence in the file name is not taken for a placeholder.
        return tr8(texts::matrixBadText)
            .arg(name, tr8(error.kind == Kind::unclosedQuote ? texts::textUnclosedQuote
                                                             : texts::textAfterQuote)
                           .arg(error.line));
    case Kind::tooLarge:
        return tr8(texts::matrixTooLarge)
            .arg(name)
            .arg(qulonglong(error.rows))
            .arg(qulonglong(error.cols))
            .arg(maxSize_);
    case Kind::beyondCap:
        // The shift turns bytes into whole mebibytes, rounding down: 67108864 is shown as 64.
        return tr8(texts::matrixBeyondCap).arg(name).arg(qulonglong(error.cap >> 20));
    case Kind::corrupt:
        return tr8(texts::matrixDamaged).arg(name, QString::fromStdString(error.detail));
    case Kind::encrypted:
        return tr8(texts::matrixEncrypted).arg(name);
    case Kind::notWorkbook:
        return tr8(texts::matrixNotWorkbook).arg(name);
    case Kind::noSuchSheet:
        return tr8(texts::matrixNoSheet).arg(name);
    case Kind::cellNotNumber:
        return tr8(texts::matrixBadText)
            .arg(name, QString::fromStdString(cellNotNumberText(error)));
    }
    // The switch has no default, so a kind without a case of its own ends up here.
    return tr8(texts::matrixNotWorkbook).arg(name);
}

// The window is the QObject parent and so deletes this object; the grid, history and prompts are
// held by reference and must outlive its use. The separator is kept as a function and asked at
// each open, so a changed setting counts from the next file on.
MatrixFiles::MatrixFiles(QWidget& window, QTableWidget& grid, GridHistory& history,
                         Prompts& prompts, int maxSize, const QList<QWidget*>& dropTargets,
                         std::function<std::string()> decimalSeparator)
    : QObject(&window), window_(window), grid_(grid), history_(history), prompts_(prompts),
      maxSize_(maxSize), decimalSeparator_(std::move(decimalSeparator)) {
    window_.setAcceptDrops(true);
    window_.installEventFilter(this);
    // Widgets that take drops of their own (the pane takes text) hand matrix files on.
    for (QWidget* target : dropTargets)
        target->installEventFilter(this);
}

void MatrixFiles::open(const QString& path) {
    const QString name = QDir::toNativeSeparators(path);
    QFile file(path);
    // Cleared so that a failure which sets no errno is not explained by a stale number;
    // fileErrorText reads 0 as an input/output error.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        refuse(tr8(texts::matrixOpenFailed).arg(name, fileErrorText(errno)));
    if (QFileInfo(path).isDir())
        refuse(tr8(texts::matrixOpenFailed).arg(name, fileErrorText(EISDIR)));
    if (file.size() > maxFileBytes)
        refuse(tr8(texts::matrixOpenFailed).arg(name, fileErrorText(EFBIG)));
    errno = 0;
    // Asks for one byte more than allowed: size() can be 0 for a pipe or out of date for a growing
    // file, and the extra byte shows that the limit was passed without reading the rest.
    const QByteArray bytes = file.read(maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        refuse(tr8(texts::matrixOpenFailed).arg(name, fileErrorText(errno)));
    if (bytes.size() > maxFileBytes)
        refuse(tr8(texts::matrixOpenFailed).arg(name, fileErrorText(EFBIG)));

    // A view into bytes, not a copy: bytes must stay alive and unmodified until the parsing below
    // is done.
    const std::string_view content(bytes.constData(), size_t(bytes.size()));
    MatrixFileOptions options;
    options.decimalSeparator = decimalSeparator_();
    options.limits = MatrixTextLimits{std::size_t(maxSize_), std::size_t(maxSize_)};
    // A failure to list the sheets is not reported here. As with a single sheet, the question is
    // skipped and readMatrixFile runs with the default sheet, giving the result or the failure.
    auto sheets = matrixFileSheets(content);
    if (const auto* names = std::get_if<std::vector<std::string>>(&sheets);
        names && names->size() > 1) {
        // Which sheet: asked through the prompts, so that nothing modal waits in a test.
        QInputDialog ask(&window_);
        ask.setObjectName("chooseSheetDialog");
        ask.setWindowTitle(tr8(texts::chooseSheetTitle));
        ask.setLabelText(tr8(texts::chooseSheetLabel).arg(QFileInfo(path).fileName()));
        QStringList items;
        for (const std::string& sheet : *names)
            items << QString::fromStdString(sheet);
        ask.setComboBoxItems(items);
        ask.setComboBoxEditable(false);
        if (!prompts_.runDialog(ask))
            return;
        // The items stand in the order of the names, so the index in the list is the sheet's
        // number; a text not found gives -1, which becomes sheet 0.
        options.sheet = std::size_t(std::max(0, int(items.indexOf(ask.textValue()))));
    }
    auto parsed = readMatrixFile(content, options);
    if (const auto* error = std::get_if<MatrixFileFailure>(&parsed))
        refuse(failureText(*error, name));
    const GridTexts& matrix = std::get<GridTexts>(parsed);
    if (matrix.size.row == 0)
        refuse(tr8(texts::matrixEmpty).arg(name));
    if (matrix.size.row > maxSize_ || matrix.size.col > maxSize_)
        refuse(tr8(texts::matrixTooLarge)
                   .arg(name)
                   .arg(matrix.size.row)
                   .arg(matrix.size.col)
                   .arg(maxSize_));

    history_.record(tr8(texts::didOpenMatrix), [&] {
        // The size is set first so that the cells exist when they are filled. Every cell is
        // written, also the empty ones, so no text of the previous matrix stays behind.
        grid_.setRowCount(matrix.size.row);
        grid_.setColumnCount(matrix.size.col);
        for (int r = 0; r < matrix.size.row; ++r)
            for (int c = 0; c < matrix.size.col; ++c)
                GridHistory::setText(grid_, r, c, QString::fromStdString(matrix.text(r, c)));
    });
    grid_.clearSelection();
    grid_.setCurrentCell(0, 0);
    grid_.scrollToTop();
    emit opened(path);
}

void MatrixFiles::save(const QString& path) {
    // Has to come before the snapshot, or the text still being typed into a cell would be missing
    // from the file.
    history_.commitEditor();
    const GridHistory::Snapshot now = history_.snapshot();
    GridTexts grid(rasm{now.rows, now.cols});
    for (int r = 0; r < now.rows; ++r)
        for (int c = 0; c < now.cols; ++c)
            grid.text(r, c) = now.text(r, c).toStdString();
    // Only the name decides the separator: "a.CSV" gets ';', while "a.tsv" and "a.txt" get a tab.
    const std::string text = formatMatrixText(grid, isCsv(path) ? ';' : '\t', "\r\n");
    if (const std::optional<QString> reason =
            saveWhole(path, QByteArray(text.data(), qsizetype(text.size()))))
        refuse(tr8(texts::matrixSaveFailed).arg(QDir::toNativeSeparators(path), *reason));
}

void MatrixFiles::openWithDialog() {
    if (!openDialog_) {
        openDialog_ = new QFileDialog(&window_);
        openDialog_->setObjectName("openMatrixDialog");
        openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
        openDialog_->setFileMode(QFileDialog::ExistingFile);
        openDialog_->setNameFilters({tr8(texts::filterMatrices), tr8(texts::filterAll)});
    }
    if (!prompts_.runDialog(*openDialog_))
        return;
    // value(0) gives an empty string for an empty selection, where first() would need at least one
    // entry.
    const QString path = openDialog_->selectedFiles().value(0);
    if (!path.isEmpty())
        open(path);
}

void MatrixFiles::saveWithDialog() {
    if (!saveDialog_) {
        saveDialog_ = new QFileDialog(&window_);
        saveDialog_->setObjectName("saveMatrixDialog");
        saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
        saveDialog_->setFileMode(QFileDialog::AnyFile);
        saveDialog_->setNameFilters({tr8(texts::filterTsv), tr8(texts::filterCsv)});
        // Matches the filter listed first. The suffix is added to a name typed without one, and
        // save() then picks the separator by it: "a" under the CSV filter becomes "a.csv" and is
        // written with ';'.
        saveDialog_->setDefaultSuffix(QStringLiteral("tsv"));
        // The suffix follows the chosen kind of file.
        connect(saveDialog_, &QFileDialog::filterSelected, saveDialog_, [this](const QString& f) {
            saveDialog_->setDefaultSuffix(f == tr8(texts::filterCsv) ? QStringLiteral("csv")
                                                                     : QStringLiteral("tsv"));
        });
    }
    if (!prompts_.runDialog(*saveDialog_))
        return;
    const QString path = saveDialog_->selectedFiles().value(0);
    if (!path.isEmpty())
        save(path);
}

// Judges by the name alone and does not touch the file, so it is cheap enough to run on each drag
// move. An empty result means the drag is not ours: no URL, several, a remote one or another
// suffix.
QString MatrixFiles::droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return QString();
    const QUrl url = data->urls().first();
    if (!url.isLocalFile())
        return QString();
    const QString path = url.toLocalFile();
    for (const char* suffix : {".tsv", ".csv", ".txt", ".xlsx", ".ods"})
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return path;
    return QString();
}

bool MatrixFiles::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The cast holds for both cases, as QDragEnterEvent derives from QDragMoveEvent.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Returning false passes the event on to the widget, so the pane still gets its drags of
        // text.
        if (droppedFile(drag->mimeData()).isEmpty())
            return false;
        // Copy, whatever the source proposed: after a move the source might delete the user's
        // file. accept() keeps this action, while acceptProposedAction() would put the proposed
        // one back.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = droppedFile(drop->mimeData());
        if (path.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Shown like any failure of an action, after the drop has been answered.
        QMetaObject::invokeMethod(
            this, [this, path] { emit dropped(path); }, Qt::QueuedConnection);
        // Stops the event here, so that a widget with drop handling of its own does not also
        // insert the file's address as text.
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace korvalen::ui
