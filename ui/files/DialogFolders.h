// Each file dialog opens in the folder it was last used in, also after a restart: the
// window runs every dialog through this wrapper of its prompts, which remembers the
// folder of the file chosen in each dialog, by the dialog's object name.
#pragma once

#include "ui/program/Prompts.h"

#include <memory>

namespace korvalen::ui {

// The prompts given, with file dialogs remembering their folders. Boxes and other
// dialogs pass through unchanged.
std::unique_ptr<Prompts> rememberingFolders(Prompts& prompts);

// The settings key of a dialog's folder: "dialogs/<object name>/folder".
QString folderKey(const QString& dialogName);

} // namespace korvalen::ui
