#include "ui/report/PdfExport.h"

#include "arith/exceptions.h"
#include "ui/Texts.h"
#include "ui/files/FileErrors.h"
#include "ui/report/ReportDocument.h"

#include <QDir>
#include <QPageLayout>
#include <QPdfWriter>
#include <QSaveFile>
#include <cerrno>

namespace korvalen::ui {

namespace {

// Hands every write on to the file and keeps the system's error of the first one that
// fails: Qt itself words a failed buffered write "Unknown error".
class ErrorKeepingDevice final : public QIODevice {
public:
    explicit ErrorKeepingDevice(QFileDevice& file) : file_(file) { open(QIODevice::WriteOnly); }
    int failure = 0; // errno of the first failed write, 0 while none failed

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        errno = 0;
        const qint64 written = file_.write(data, length);
        if (written != length && failure == 0)
            failure = errno != 0 ? errno : EIO;
        return written;
    }

private:
    QFileDevice& file_;
};

} // namespace

void writePdf(const QPlainTextEdit& pane, const QString& fileName, const QPageLayout& layout,
              QDate date) {
    QSaveFile file(fileName);
    auto fail = [&](const QString& reason) {
        file.cancelWriting();
        throw Exception(QString::fromUtf8(texts::exportPdfFailed)
                            .arg(QDir::toNativeSeparators(fileName), reason)
                            .toStdString());
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        fail(fileErrorText(errno));
    ErrorKeepingDevice device(file);
    bool painted = false;
    {
        // The writer finishes the file when its painter ends, so it is gone before the
        // bytes are checked.
        QPdfWriter writer(&device);
        writer.setTitle(QString::fromUtf8(texts::printJobTitle));
        writer.setCreator(QString::fromUtf8(texts::printJobTitle));
        writer.setPageLayout(layout);
        writer.setResolution(1200);
        painted = printPane(pane, writer, date);
    }
    // QPdfWriter reports no write errors of its own: the file knows them. And a failed
    // flush must be caught here: QSaveFile's commit does not see it and would put a
    // truncated file in place.
    if (device.failure != 0)
        fail(fileErrorText(device.failure));
    errno = 0;
    if (!file.flush() || file.error() != QFileDevice::NoError)
        fail(fileErrorText(errno));
    if (!painted)
        fail(QString::fromUtf8(texts::exportPdfNotPainted));
    errno = 0;
    if (!file.commit())
        fail(fileErrorText(errno));
}

} // namespace korvalen::ui
