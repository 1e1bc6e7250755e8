#include "ui/files/RecentMatrices.h"

#include "ui/MainWindow.h"
#include "ui/Texts.h"
#include "ui/files/ProgramSettings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>

namespace korvalen::ui {

namespace {

const QString recentKey = QStringLiteral("recent/matrices");

// One entry per file, whichever way its name was written.
QString canonical(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

RecentMatrices::RecentMatrices(MainWindow& window, QMenu& recent)
    : QObject(&window.widget()), menu(&recent), window_(window) {
    setObjectName("recentMatrices");
    // The settings file is the user's to edit: only absolute names, each once.
    for (const QString& path : programSettings().value(recentKey).toStringList()) {
        if (path.isEmpty() || !QFileInfo(path).isAbsolute())
            continue;
        const QString file = canonical(path);
        if (!files_.contains(file) && files_.size() < kept)
            files_ << file;
    }
    rebuild();
}

void RecentMatrices::opened(const QString& path) {
    const QString file = canonical(path);
    files_.removeAll(file);
    files_.prepend(file);
    while (files_.size() > kept)
        files_.removeLast();
    store();
    rebuild();
}

void RecentMatrices::forget(const QString& path) {
    files_.removeAll(path);
    store();
    rebuild();
}

void RecentMatrices::store() const {
    programSettings().setValue(recentKey, files_);
}

void RecentMatrices::rebuild() {
    // The entry being chosen may be the one that asks for this: its action goes later.
    for (QAction* old : menu->actions()) {
        menu->removeAction(old);
        old->deleteLater();
    }
    for (qsizetype i = 0; i < files_.size(); ++i) {
        const QString file = files_[i];
        // The digit is the entry's Alt key; an '&' in the name is shown as itself.
        QString caption = QDir::toNativeSeparators(file);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption), menu);
        menu->addAction(entry);
        entry->setObjectName(QStringLiteral("recentMatrix%1").arg(i + 1));
        entry->setStatusTip(QDir::toNativeSeparators(file));
        entry->setIconVisibleInMenu(false);
        connect(entry, &QAction::triggered, this, [this, file] {
            // Opened again, it goes to the top; a file that failed is shown and forgotten.
            // While a reduction reads the grid nothing opens, and nothing has failed.
            if (window_.reductionRunning())
                return;
            if (!window_.openMatrixFile(file))
                forget(file);
        });
    }
    menu->setEnabled(!files_.isEmpty());
}

} // namespace korvalen::ui
