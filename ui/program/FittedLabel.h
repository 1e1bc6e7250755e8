// A label that never asks for more width than it is given, so that a value of hundreds
// of digits widens neither its dock nor the status bar, nor so the window. Its text is
// either elided in the middle (one line: a number's first and last digits stay) or
// wrapped anywhere (a line may break inside a number). When not all of it shows, the
// whole text is in its tooltip; its context menu copies the whole text.
#pragma once

#include <QLabel>
#include <QString>

class QTextLayout;

namespace korvalen::ui {

class FittedLabel : public QLabel {
    Q_OBJECT

public:
    enum class Fit { elide, wrap };
    explicit FittedLabel(Fit fit, QWidget* parent = nullptr);

    // Whether the whole text shows at the label's present width.
    bool showsAll() const;
    // What its tooltip shows: the whole text first when not all of it shows, then the
    // tooltip set on it.
    QString shownToolTip() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return fit_ == Fit::wrap; }
    int heightForWidth(int width) const override;

public slots:
    // The whole text to the clipboard.
    void copy() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The text laid out in lines of at most that width; the height it takes.
    int layOut(QTextLayout& layout, int width) const;
    int fullWidth() const;
    int leastWidth() const;

    Fit fit_;
};

} // namespace korvalen::ui
