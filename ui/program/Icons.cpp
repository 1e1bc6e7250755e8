/*
 * Draws the toolbar icons in code and looks up the window icon. A picture function hands a drawing
 * to draw(), which runs it once per size on a fresh transparent pixmap and gathers the pixmaps in
 * one QIcon; stepwise() carries the same loop itself. The painter keeps its pen and brush from one
 * call to the next, so a drawing that has used a helper sets its own again before going on.
 * window() draws nothing: it asks the icon theme and falls back to bundled PNG files.
 */
#include "ui/program/Icons.h"

#include "ui/program/Identity.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace korvalen::ui::icons {

namespace {

using Drawing = std::function<void(QPainter&)>;

// Every picture is drawn on a 16 x 16 canvas; larger sizes are the same drawing scaled,
// so toolbars on high-density screens stay sharp.
QIcon draw(const Drawing& drawing, std::initializer_list<int> sizes = {16, 32, 48}) {
    QIcon icon;
    for (int size : sizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // At 48 pixels the scale is 3, so a pen one unit wide covers three pixels.
        p.scale(size / 16.0, size / 16.0);
        drawing(p);
        // Painting ends before the icon takes the pixmap, since a pixmap should not be copied
        // while a painter is still active on it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

const QColor ink(0x30, 0x3a, 0x48);
const QColor paper(0xfb, 0xfb, 0xf8);
const QColor blue(0x2f, 0x6d, 0xb5);
const QColor green(0x2e, 0x8b, 0x57);
const QColor red(0xc0, 0x39, 0x2b);

// The round cap also makes drawPoint() give a round dot as wide as the pen, which print() uses.
QPen pen(const QColor& c, qreal width = 1.0) {
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A small grid of cells, the picture of the input matrix.
void gridPicture(QPainter& p, const QRectF& r, int cells) {
    p.setPen(pen(ink));
    p.setBrush(paper);
    p.drawRect(r);
    qreal w = r.width() / cells;
    qreal h = r.height() / cells;
    for (int i = 1; i < cells; ++i) {
        p.drawLine(QPointF(r.left() + i * w, r.top()), QPointF(r.left() + i * w, r.bottom()));
        p.drawLine(QPointF(r.left(), r.top() + i * h), QPointF(r.right(), r.top() + i * h));
    }
}

// A sheet with lines of text, the picture of the result pane.
void sheetPicture(QPainter& p) {
    p.setPen(pen(ink));
    p.setBrush(paper);
    // Coordinates ending in .5 centre a one-unit line on a row of pixels at size 16, so
    // antialiasing does not smear it over two.
    p.drawRect(QRectF(2.5, 1.5, 10, 13));
    p.setPen(pen(QColor(0x8a, 0x94, 0xa3)));
    // Five lines, at 4.5, 6.5, 8.5, 10.5 and 12.5, inside a sheet that ends at 14.5.
    for (qreal y = 4.5; y < 13; y += 2)
        p.drawLine(QPointF(4.5, y), QPointF(10.5, y));
}

// The arms reach 2.5 units from the centre, so at (12, 12) the cross runs from 9.5 to 14.5 and its
// thick pen still fits the canvas.
void cross(QPainter& p, const QPointF& c) {
    p.setPen(pen(red, 2.0));
    p.drawLine(c + QPointF(-2.5, -2.5), c + QPointF(2.5, 2.5));
    p.drawLine(c + QPointF(-2.5, 2.5), c + QPointF(2.5, -2.5));
}

// The steps of an echelon form.
void stairs(QPainter& p, const QColor& c, qreal scale) {
    QPainterPath path;
    path.moveTo(1.5 * scale, 3.5 * scale);
    path.lineTo(5.5 * scale, 3.5 * scale);
    path.lineTo(5.5 * scale, 7.5 * scale);
    path.lineTo(9.5 * scale, 7.5 * scale);
    path.lineTo(9.5 * scale, 11.5 * scale);
    path.lineTo(14.5 * scale, 11.5 * scale);
    p.setPen(pen(c, 2.0 * scale));
    // drawPath() fills even an open path with the current brush, so the brush left by the caller
    // would colour the area under the steps.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

} // namespace

QIcon save() {
    return draw([](QPainter& p) {
        p.setPen(pen(ink));
        p.setBrush(blue);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
        p.setBrush(paper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(0xd8, 0xdd, 0xe4));
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        p.setPen(pen(ink));
        p.drawLine(QPointF(9.5, 2.5), QPointF(9.5, 5.5));
    });
}

QIcon print() {
    return draw([](QPainter& p) {
        p.setPen(pen(ink));
        p.setBrush(paper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(0x9a, 0xa4, 0xb1));
        p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);
        // Drawn after the grey body, which ends at 11.5, so this sheet starting at 9.5 lies in
        // front of it.
        p.setBrush(paper);
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        p.setPen(pen(ink));
        p.drawLine(QPointF(6, 11.5), QPointF(10, 11.5));
        p.drawLine(QPointF(6, 13), QPointF(9, 13));
        p.setPen(pen(green, 1.5));
        p.drawPoint(QPointF(12.5, 7.5));
    });
}

QIcon reduce() {
    return draw([](QPainter& p) {
        p.setPen(pen(ink));
        p.setBrush(paper);
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
        stairs(p, green, 1.0);
    });
}

QIcon dimension() {
    return draw([](QPainter& p) {
        gridPicture(p, QRectF(0.5, 0.5, 10, 10), 3);
        p.setPen(pen(blue, 1.5));
        p.drawLine(QPointF(8, 13.5), QPointF(14, 13.5));
        p.drawLine(QPointF(12, 11.5), QPointF(14, 13.5));
        p.drawLine(QPointF(12, 15.5), QPointF(14, 13.5));
        p.drawLine(QPointF(13.5, 8), QPointF(13.5, 13));
        p.drawLine(QPointF(11.5, 10), QPointF(13.5, 8));
        p.drawLine(QPointF(15.5, 10), QPointF(13.5, 8));
    });
}

QIcon clearInput() {
    return draw([](QPainter& p) {
        // The grid comes first, since the cross has to cover its lower right corner.
        gridPicture(p, QRectF(0.5, 0.5, 12, 12), 3);
        cross(p, QPointF(12, 12));
    });
}

QIcon clearResult() {
    return draw([](QPainter& p) {
        sheetPicture(p);
        cross(p, QPointF(12, 12));
    });
}

QIcon window() {
    // The installed theme's icon where there is one (the desktop's own sizes and
    // look); otherwise the same pictures, bundled into the program.
    QIcon bundled;
    // The macro expands inside the braces, so it has to be a comma-separated list of integers, and
    // each size needs a bundled picture of that name.
    for (int size : {KORVALEN_ICON_SIZES})
        bundled.addFile(QStringLiteral(":/icons/korvalen-%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(applicationId(), bundled);
}

// Three small matrices one after another, joined by arrows: a reduction step by step.
QIcon stepwise() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        // These hide the file's own ink and paper, with the same values.
        const QColor ink(0x30, 0x3a, 0x48), paper(0xfb, 0xfb, 0xf8), pivot(255, 200, 87);
        p.setPen(QPen(ink, 1.0));
        // With k 0 the frame starts at (0.5, 3.5) and its marked cell at (1, 4); with k 1 they are
        // at (8.5, 7.5) and (12, 11), so the mark moves down the diagonal.
        for (int k = 0; k < 2; ++k) {
            const QRectF r(0.5 + k * 8, 3.5 + k * 4, 7, 7);
            p.setBrush(paper);
            p.drawRect(r);
            p.fillRect(QRectF(r.left() + 0.5 + k * 3, r.top() + 0.5 + k * 3, 3, 3), pivot);
        }
        p.setPen(QPen(QColor(0x2f, 0x6d, 0xb5), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 2), QPointF(14, 2));
        p.drawLine(QPointF(12, 0.5), QPointF(14, 2));
        p.drawLine(QPointF(12, 3.5), QPointF(14, 2));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A pencil over a small matrix: the student's own steps.
QIcon practice() {
    return draw([](QPainter& p) {
        gridPicture(p, QRectF(0.5, 3.5, 9, 9), 3);
        p.setPen(pen(ink));
        p.setBrush(QColor(255, 200, 87));
        // The outline starts at the tip, (8, 13), and closeSubpath() draws the last edge from (10,
        // 12) back to it.
        QPainterPath pencil;
        pencil.moveTo(8, 13);
        pencil.lineTo(8.5, 10.5);
        pencil.lineTo(14, 5);
        pencil.lineTo(15.5, 6.5);
        pencil.lineTo(10, 12);
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.setPen(pen(blue, 1.4));
        p.drawLine(QPointF(8.5, 15), QPointF(14.5, 15));
    });
}

} // namespace korvalen::ui::icons
