// The pane's text without the pane: its lines, what a report inserts, the saved bytes.
#include "ui/report/PaneText.h"

#include <QTest>
#include <variant>

using namespace korvalen::ui;

// Checks, without a window, the functions that split the pane's text into lines, build the text a
// report inserts and encode lines for saving. Each test slot runs once for every row of the table
// filled by the slot of the same name ending in _data. A line end closes a line rather than
// parting two, and the three tables share that rule. Saving gives either the bytes or the
// character that could not be encoded.
class TestPaneText : public QObject {
    Q_OBJECT

private slots:
    void lines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // Empty text has no lines at all, while a single line end makes one empty line.
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("one line end") << "\n" << QStringList{""};
        QTest::newRow("unended line") << "a" << QStringList{"a"};
        QTest::newRow("ended line") << "a\n" << QStringList{"a"};
        QTest::newRow("two line ends") << "\n\n" << QStringList{"", ""};
        QTest::newRow("last line unended") << "a\nb" << QStringList{"a", "b"};
        // Blanks after the last line end still count as a line of their own, and none are trimmed.
        QTest::newRow("blanks kept") << " a \n  " << QStringList{" a ", "  "};
    }
    void lines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(paneLines(text), lines);
    }

    void insertion_data() {
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<QStringList>("report");
        QTest::addColumn<QString>("inserted");
        // lastLine is the text after the pane's last line end. When it is empty the report starts
        // at once; otherwise a line end goes in first to close it.
        QTest::newRow("after an ended line") << "" << QStringList{"*", "1"} << "*\n1\n";
        QTest::newRow("after an unended note") << "note" << QStringList{"*", "1"} << "\n*\n1\n";
        // A lone blank counts as an unended line, so the report does not start behind it.
        QTest::newRow("after blanks") << " " << QStringList{"*"} << "\n*\n";
        // With nothing to insert, the note is not closed either.
        QTest::newRow("empty report") << "note" << QStringList{} << "";
        QTest::newRow("report of one empty line") << "" << QStringList{""} << "\n";
    }
    void insertion() {
        QFETCH(QString, lastLine);
        QFETCH(QStringList, report);
        QFETCH(QString, inserted);
        QCOMPARE(reportInsertion(lastLine, report), inserted);
    }

    void saved_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("unencodable"); // the character named, when refused
        // No lines give no bytes and are not a refusal; the empty third column is what marks
        // success.
        QTest::newRow("no lines") << QStringList{} << QByteArray() << QString();
        QTest::newRow("one empty line") << QStringList{""} << QByteArray("\r\n") << QString();
        QTest::newRow("ASCII") << QStringList{"1 ,  2", "---------"}
                               << QByteArray("1 ,  2\r\n---------\r\n") << QString();
        // CP1251, a byte per character: "Ответ: ёЁ №1".
        QTest::newRow("Cyrillic") << QStringList{QString::fromUtf8("Ответ: ёЁ №1")}
                                  << QByteArray::fromHex(
                                         "ce f2 e2 e5 f2 3a 20 b8 a8 20 b9 31 0d 0a")
                                  << QString();
        // One bad character refuses the whole text, the good first line included. Of the two that
        // CP1251 lacks, the first is named.
        QTest::newRow("not equal sign") << QStringList{"ok", QString::fromUtf8("x≠y≥z")}
                                        << QByteArray() << QString::fromUtf8("≠");
        // The character takes two UTF-16 units and must be named whole, not by its first half.
        QTest::newRow("pair of surrogates")
            << QStringList{QString::fromUtf8("a😀b")} << QByteArray() << QString::fromUtf8("😀");
        // A half without its partner is named as the single unit it is.
        QTest::newRow("lone surrogate") << QStringList{QString("a") + QChar(0xD83D) + QString("b")}
                                        << QByteArray() << QString(QChar(0xD83D));
        // The one byte without a printable character round-trips as the control U+0098,
        // as korvalen-cli reads and writes it.
        QTest::newRow("control U+0098")
            << QStringList{QString("a") + QChar(0x98)} << QByteArray("a\x98\r\n") << QString();
    }
    void saved() {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, unencodable);
        auto result = savedBytes(lines);
        if (unencodable.isEmpty()) {
            // The alternative is checked first, because std::get throws when the variant holds the
            // other one.
            QVERIFY(std::holds_alternative<QByteArray>(result));
            QCOMPARE(std::get<QByteArray>(result), bytes);
        } else {
            QVERIFY(std::holds_alternative<Unencodable>(result));
            QCOMPARE(std::get<Unencodable>(result).character, unencodable);
        }
    }
};

QTEST_MAIN(TestPaneText)
#include "tst_paneText.moc"
