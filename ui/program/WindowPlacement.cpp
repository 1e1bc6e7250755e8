/*
 * Works out where a window's frame should go and moves the window there. keptInside() and
 * besideOwner() deal in rectangles alone; keepOnScreen() and placeBeside() give them the present
 * frames and the screen's free area, and setFrame() applies the result. keepDocksNarrow() stands
 * apart and changes dock widths.
 */
#include "ui/program/WindowPlacement.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace korvalen::ui {

namespace {

// The gap between the owner's frame and the window beside it.
constexpr int gap = 8;

// With no screen at all the result is empty, which keptInside() takes as no limit.
QRect availableFor(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The frame that a window's geometry (its client area) would have where the frame is
// put: the margins are those the window manager gives, none before the first show.
void setFrame(QWidget& window, const QRect& frame) {
    const QRect oldFrame = window.frameGeometry();
    const QRect client = window.geometry();
    const QMargins margins(client.left() - oldFrame.left(), client.top() - oldFrame.top(),
                           oldFrame.right() - client.right(), oldFrame.bottom() - client.bottom());
    const QRect newClient = frame.marginsRemoved(margins);
    if (newClient.size() != client.size())
        window.resize(newClient.size().expandedTo(window.minimumSize()));
    // move() takes the frame's corner but resize() the client size, so the margins matter for the
    // size alone.
    window.move(frame.topLeft());
}

} // namespace

QRect keptInside(const QRect& frame, const QRect& available) {
    if (available.isEmpty())
        return frame;
    // Shrunk first, because std::clamp needs its upper bound not below the lower. QRect's right()
    // is left + width - 1, hence the + 1: in an area from 0 to 1919 a frame 800 wide can start at
    // 1120 at most.
    QRect kept(frame.topLeft(), frame.size().boundedTo(available.size()));
    kept.moveLeft(std::clamp(kept.left(), available.left(), available.right() - kept.width() + 1));
    kept.moveTop(std::clamp(kept.top(), available.top(), available.bottom() - kept.height() + 1));
    return kept;
}

QRect besideOwner(const QRect& owner, const QSize& frame, const QRect& available) {
    // An owner from 100 to 599 puts the frame at 608, leaving 8 pixels free.
    QRect placed(QPoint(owner.right() + 1 + gap, owner.top()), frame);
    if (!available.isEmpty() && placed.right() > available.right()) {
        // When the left side has no room either, the place on the right is kept and pushed back
        // inside, where it may cover the owner.
        const QRect left(QPoint(owner.left() - gap - frame.width(), owner.top()), frame);
        if (left.left() >= available.left())
            placed = left;
    }
    return keptInside(placed, available);
}

void keepOnScreen(QWidget& window) {
    setFrame(window, keptInside(window.frameGeometry(), availableFor(window)));
}

void placeBeside(QWidget& window, const QWidget& owner) {
    setFrame(window, besideOwner(owner.frameGeometry(), window.frameGeometry().size(),
                                 availableFor(owner)));
}

void keepDocksNarrow(QMainWindow& window) {
    // A window 1000 wide allows a dock 400.
    const int widest = static_cast<int>(window.width() * widestDockShare);
    QList<QDockWidget*> docks;
    QList<int> widths;
    for (QDockWidget* dock : window.findChildren<QDockWidget*>()) {
        const Qt::DockWidgetArea area = window.dockWidgetArea(dock);
        if (dock->isVisible() && !dock->isFloating() &&
            (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) &&
            dock->width() > widest) {
            docks << dock;
            widths << widest;
        }
    }
    // resizeDocks() pairs the two lists by position, so they are filled together.
    if (!docks.isEmpty())
        window.resizeDocks(docks, widths, Qt::Horizontal);
}

} // namespace korvalen::ui
