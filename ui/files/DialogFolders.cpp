#include "ui/files/DialogFolders.h"

#include "ui/files/ProgramSettings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace korvalen::ui {

namespace {

// Set on a dialog once it has been sent to its remembered folder: later runs in the
// same session keep whatever the dialog itself remembers (the last name chosen).
constexpr char placedProperty[] = "korvalenFolderPlaced";

class FolderMemory final : public Prompts {
public:
    explicit FolderMemory(Prompts& inner) : inner_(inner) {}

    void showMessage(QWidget* parent, const QString& title, const QString& text,
                     Icon icon) override {
        inner_.showMessage(parent, title, text, icon);
    }

    bool runDialog(QDialog& dialog) override {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (!files || files->objectName().isEmpty())
            return inner_.runDialog(dialog);
        const QString key = folderKey(files->objectName());
        if (!files->property(placedProperty).toBool()) {
            files->setProperty(placedProperty, true);
            // A folder that has gone since is not offered.
            const QString folder = programSettings().value(key).toString();
            if (!folder.isEmpty() && QFileInfo(folder).isDir())
                files->setDirectory(folder);
        }
        const bool accepted = inner_.runDialog(dialog);
        if (accepted) {
            const QString chosen = files->selectedFiles().value(0);
            if (!chosen.isEmpty())
                programSettings().setValue(key, QFileInfo(chosen).absolutePath());
        }
        return accepted;
    }

private:
    Prompts& inner_;
};

} // namespace

std::unique_ptr<Prompts> rememberingFolders(Prompts& prompts) {
    return std::make_unique<FolderMemory>(prompts);
}

QString folderKey(const QString& dialogName) {
    return QStringLiteral("dialogs/%1/folder").arg(dialogName);
}

} // namespace korvalen::ui
