/*
 * Shows plain text in whatever space the label is given: shortened on one line, or wrapped over
 * several, as fit_ says. In the wrapped mode layOut() serves both the measuring and the painting,
 * so the height asked for is the height of the lines drawn. Text that does not fit is given in
 * full by the tooltip, and the context menu copies it whole.
 */
#include "ui/program/FittedLabel.h"

#include "ui/Texts.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace korvalen::ui {

namespace {

// The widths a label asks for at least and, wrapped, at first: a few digits with the
// ellipsis; a line of a textbook's answer.
constexpr int leastChars = 10;
// Counted in widths of the digit 0. It is a ceiling: a shorter text asks only for its own width.
constexpr int wrappedChars = 36;

// QTextLayout breaks lines at the line separator, not at '\n'.
QString laidOutText(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}

} // namespace

FittedLabel::FittedLabel(Fit fit, QWidget* parent) : QLabel(parent), fit_(fit) {
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Qt's layouts ask for heightForWidth() only when the policy says so; without this the wrapped
    // height would not follow the width.
    policy.setHeightForWidth(fit == Fit::wrap);
    setSizePolicy(policy);
}

int FittedLabel::fullWidth() const {
    int widest = 0;
    for (const QString& line : text().split(QLatin1Char('\n')))
        widest = std::max(widest, fontMetrics().horizontalAdvance(line));
    return widest;
}

// A short text asks for no more than itself: four digits need four digit widths, not ten.
int FittedLabel::leastWidth() const {
    return std::min(fullWidth(), fontMetrics().horizontalAdvance(QLatin1Char('0')) * leastChars);
}

int FittedLabel::layOut(QTextLayout& layout, int width) const {
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(laidOutText(text()));
    layout.setFont(font());
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Margins wider than the label would make the width zero or negative; at least one pixel
        // is used instead.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // Rounded up, so that a height of 33.2 becomes 34 and the last line is not cut.
    return static_cast<int>(std::ceil(height));
}

int FittedLabel::heightForWidth(int width) const {
    if (fit_ != Fit::wrap)
        return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    QTextLayout layout;
    return layOut(layout, width - m.left() - m.right()) + m.top() + m.bottom();
}

QSize FittedLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    // An empty label takes no width but keeps one line's height, so a row does not jump when text
    // appears.
    if (text().isEmpty())
        return QSize(0, fontMetrics().height() + m.top() + m.bottom());
    int width = fullWidth();
    if (fit_ == Fit::wrap)
        width = std::min(width, fontMetrics().horizontalAdvance(QLatin1Char('0')) * wrappedChars);
    // Margins are added after the ceiling and heightForWidth() takes them off again, so the lines
    // break at the capped width.
    width += m.left() + m.right();
    const int height =
        fit_ == Fit::wrap ? heightForWidth(width) : fontMetrics().height() + m.top() + m.bottom();
    return QSize(width, height);
}

QSize FittedLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    return QSize(leastWidth() + m.left() + m.right(),
                 fontMetrics().height() + m.top() + m.bottom());
}

bool FittedLabel::showsAll() const {
    const QRect area = contentsRect();
    // A line break counts as not shown, because the painting turns it into a space.
    if (fit_ == Fit::elide)
        return !text().contains(QLatin1Char('\n')) && fullWidth() <= area.width();
    return heightForWidth(width()) <= height();
}

QString FittedLabel::shownToolTip() const {
    if (showsAll())
        return toolTip();
    // The full text comes first, then the label's own tip on a new line.
    return toolTip().isEmpty() ? text() : text() + QLatin1Char('\n') + toolTip();
}

void FittedLabel::copy() const {
    QGuiApplication::clipboard()->setText(text());
}

void FittedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    // The palette's group follows the label: a label turned off is greyed.
    painter.setPen(palette().color(foregroundRole()));
    if (fit_ == Fit::elide) {
        QString line = text();
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Cut in the middle, so that both the beginning and the end stay readable.
        const QString shown = fontMetrics().elidedText(line, Qt::ElideMiddle, area.width());
        style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(),
                              shown, foregroundRole());
        return;
    }
    QTextLayout layout;
    layOut(layout, area.width());
    layout.draw(&painter, area.topLeft());
}

bool FittedLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const QString tip = shownToolTip();
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
        }
        return true;
    }
    return QLabel::event(event);
}

void FittedLabel::contextMenuEvent(QContextMenuEvent* event) {
    if (text().isEmpty())
        return;
    QMenu menu(this);
    menu.setObjectName("fittedLabelMenu");
    connect(menu.addAction(QString::fromUtf8(texts::copyCaption)), &QAction::triggered, this,
            &FittedLabel::copy);
    // Blocks until the menu closes, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

} // namespace korvalen::ui
