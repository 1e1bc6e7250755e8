// The one place where a failure that leaves a handler is caught and shown. Every
// action, button and the start-up run through guarded(), so no exception ever
// unwinds through Qt's own frames.
#pragma once

#include "ui/program/Prompts.h"

#include <functional>

namespace korvalen::ui {

// Runs the handler. The silent abort (EAbort) shows nothing; any other failure shows
// its message with an error icon, titled with the application's name. Returns false
// when the handler failed.
bool guarded(Prompts& prompts, QWidget* parent, const std::function<void()>& handler);

} // namespace korvalen::ui
