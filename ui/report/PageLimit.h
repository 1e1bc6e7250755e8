// Printing, exporting or copying a report of thousands of pages is rarely meant: beyond
// a limit the window asks first, with the number of pages.
#pragma once

#include <cstdint>

class QWidget;

namespace korvalen::ui {

class Prompts;

// Pages beyond which the window asks.
inline constexpr std::uint64_t askBeyondPages = 500;

// True when the job may go ahead: at most the limit, or the user said yes in a dialog
// named "pageLimitDialog" that gives the count.
bool mayGoBeyondPages(QWidget* parent, Prompts& prompts, std::uint64_t pages);

} // namespace korvalen::ui
