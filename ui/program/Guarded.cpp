#include "ui/program/Guarded.h"

#include "arith/exceptions.h"

#include <QCoreApplication>
#include <exception>

namespace korvalen::ui {

bool guarded(Prompts& prompts, QWidget* parent, const std::function<void()>& handler) {
    QString message;
    try {
        handler();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const Exception& e) {
        message = QString::fromStdString(e.message());
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    // Shown outside the catch block, so the box's own event loop runs with no
    // exception in flight.
    prompts.showMessage(parent, QCoreApplication::applicationName(), message, Prompts::Icon::Error);
    return false;
}

} // namespace korvalen::ui
