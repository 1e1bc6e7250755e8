#include "ui/steps/DoneMessage.h"

#include "ui/Texts.h"

namespace korvalen::ui {

QString stepsWord(std::int64_t n) {
    // Russian counts by the last two digits: 11–14 take the "many" form, otherwise the
    // last digit decides (1: one; 2–4: few; 0, 5–9: many).
    const std::int64_t lastTwo = (n < 0 ? -n : n) % 100;
    const std::int64_t last = lastTwo % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return QString::fromUtf8(texts::stepMany);
    if (last == 1)
        return QString::fromUtf8(texts::stepOne);
    if (last >= 2 && last <= 4)
        return QString::fromUtf8(texts::stepFew);
    return QString::fromUtf8(texts::stepMany);
}

QString doneMessage(std::int64_t blocks, std::int64_t elapsedMs) {
    // Hundredths, rounded, written with a decimal comma whatever the locale.
    const std::int64_t hundredths = (elapsedMs + 5) / 10;
    const QString seconds = QStringLiteral("%1,%2")
                                .arg(hundredths / 100)
                                .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    return QString::fromUtf8(texts::reductionDone)
        .arg(QString::number(blocks), stepsWord(blocks), seconds);
}

} // namespace korvalen::ui
