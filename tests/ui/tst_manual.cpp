// The manual on F1: its window, its first page, its pictures, its keys table against the
// action table, and its search.
#include "tests/ui/support.h"

#include "ui/Actions.h"
#include "ui/manual/Manual.h"

#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

// The first table of the document, cell by cell.
QList<QStringList> firstTable(QTextDocument& document) {
    // Stays empty when the document has no table, so a comparison with an expected table fails
    // there instead of crashing.
    QList<QStringList> rows;
    // childFrames() gives only the direct children of the root frame, in document order. A table
    // nested inside another frame is not found.
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            for (int r = 0; r < table->rows(); ++r) {
                QStringList row;
                for (int c = 0; c < table->columns(); ++c) {
                    QTextCursor cursor = table->cellAt(r, c).firstCursorPosition();
                    // KeepAnchor leaves the anchor at the cell's first position while the cursor
                    // moves to its last, so the selection spans exactly this cell, whatever number
                    // of text fragments it holds.
                    cursor.setPosition(table->cellAt(r, c).lastPosition(), QTextCursor::KeepAnchor);
                    row << cursor.selectedText();
                }
                rows << row;
            }
            // Leaves the loop over the frames after one table, so later tables on the page never
            // mix into the rows.
            break;
        }
    return rows;
}

// The names of the pictures the document shows, in their order.
QStringList pictures(const QTextDocument& document) {
    QStringList names;
    // Blocks are walked in document order to the first invalid one. A picture has no text of its
    // own: it is a fragment whose character format is an image format, and the name in that format
    // is what loadResource() is later asked for.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().isImageFormat())
                names << fragment.fragment().charFormat().toImageFormat().name();
    return names;
}

} // namespace

// The tests reach the manual either by F1 or by the "manual" action, and then find it as a child
// of form2 by its object name, "Manual". Most of them pick a page through the contents list and
// read the result from the text browser.
class TestManual : public WindowSuite {
    Q_OBJECT

private:
    // The key goes to the widget that holds the focus, so one must have it before the call.
    // Returns null when no manual was made; the caller has to check.
    Manual* openWithF1() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        return window->form2.findChild<Manual*>("Manual");
    }

private slots:
    void f1OpensTheManualAtItsFirstPage() {
        // With true the cell's editor stays open, so F1 has to work while the user is in the
        // middle of typing into a cell.
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "", true));
        Manual* manual = openWithF1();
        QVERIFY(manual);
        // Runs the event loop until the window is visible, up to waitLimitMs, since showing it may
        // not be complete when the key click returns.
        QVERIFY(QTest::qWaitFor([manual] { return manual->isVisible(); }, waitLimitMs));
        QCOMPARE(manual->windowTitle(), QString::fromUtf8("Руководство"));
        QVERIFY(window->prompts.boxes.empty()); // the old box is not shown
        auto* page = part<QTextBrowser>(*manual, "manualPage");
        const QString text = page->toPlainText();
        QVERIFY2(text.contains(QStringLiteral(KORVALEN_VERSION_TEXT)), qPrintable(text));
        QVERIFY(text.contains(QString::fromUtf8(problemReportAddress)));
        QVERIFY(text.contains(QString::fromUtf8(licenceText)));
        // A mail address, the package's contact: not a placeholder's.
        QVERIFY(QString::fromUtf8(problemReportAddress).contains(QLatin1Char('@')));
        // The link target is looked up in the HTML, because toPlainText() gives only the text of a
        // link and drops its address.
        QVERIFY(Manual::pageHtml(QStringLiteral("start.html"))
                    .contains(QStringLiteral("mailto:") + QString::fromUtf8(problemReportAddress)));
        // A second F1 raises the same window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        // findChildren() searches the whole tree under form2, so a second manual made by the
        // second F1 would give 2 here.
        QCOMPARE(window->form2.findChildren<Manual*>().size(), 1);
        // "Справка" still shows its box.
        part<QAction>(window->form2, "help")->trigger();
        // No box had been shown before, so the one counted here comes from "help".
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
    }

    void everyPageIsThere() {
        part<QAction>(window->form2, "manual")->trigger();
        auto* manual = part<Manual>(window->form2, "Manual");
        auto* contents = part<QListWidget>(*manual, "manualContents");
        auto* page = part<QTextBrowser>(*manual, "manualPage");
        // Without a lower bound an empty contents list would skip the loop and let the test pass.
        QVERIFY(contents->count() >= 10);
        for (int i = 0; i < contents->count(); ++i) {
            // Choosing the row is what loads the page. The text is read on the next line with no
            // wait, so the page has to change within this call.
            contents->setCurrentRow(i);
            // The item's UserRole data holds the page's file name, in the form pageHtml() takes,
            // such as "start.html".
            QVERIFY2(page->toPlainText().size() > 100, qPrintable(contents->item(i)->text()));
            // No placeholder is left unfilled.
            const QString html = Manual::pageHtml(contents->item(i)->data(Qt::UserRole).toString());
            // The pattern needs capitals between two @ signs, so a mail address, with its single
            // @, does not match.
            QVERIFY2(!html.contains(QRegularExpression(QStringLiteral("@[A-Z]+@"))),
                     qPrintable(contents->item(i)->text()));
        }
    }

    // The pages that show the window, its step view, the practice panel and the check show
    // a picture of each, and the window finds every picture it names.
    void thePagesPicturesAreThere() {
        part<QAction>(window->form2, "manual")->trigger();
        auto* manual = part<Manual>(window->form2, "Manual");
        auto* contents = part<QListWidget>(*manual, "manualContents");
        auto* page = part<QTextBrowser>(*manual, "manualPage");
        // Expected picture counts by page title. A page not listed here is not checked by itself,
        // but its pictures still go into the total below.
        const struct {
            const char* title;
            int pictures;
        } rows[] = {
            {"Начало работы", 1},
            {"Операции и пошаговый вид", 1},
            {"Решаю сам и проверка решения", 2},
        };
        int shown = 0;
        for (int i = 0; i < contents->count(); ++i) {
            contents->setCurrentRow(i);
            const QString title = contents->item(i)->text();
            const QStringList names = pictures(*page->document());
            for (const auto& row : rows)
                if (title == QString::fromUtf8(row.title))
                    QVERIFY2(names.size() == row.pictures, qPrintable(title));
            for (const QString& name : names) {
                // Asks the browser itself, the way it fetches pictures for display. A name it
                // cannot resolve gives no bytes, hence a null image of 0 × 0, and the size check
                // fails.
                const QVariant bytes = page->loadResource(QTextDocument::ImageResource, QUrl(name));
                const QImage image = QImage::fromData(bytes.toByteArray());
                // A screenshot of a window, not an empty or broken file.
                QVERIFY2(image.width() >= 600 && image.height() >= 400,
                         qPrintable(title + ": " + name));
                ++shown;
            }
        }
        // 1 + 1 + 2 from the rows above. The total also catches a listed page that has gone from
        // the contents, which the loop would pass over silently.
        QCOMPARE(shown, 4);
    }

    // The keys page lists exactly the action table's rows with keys, in its order.
    void shortcutTableIsTheActionTable() {
        part<QAction>(window->form2, "manual")->trigger();
        auto* manual = part<Manual>(window->form2, "Manual");
        auto* contents = part<QListWidget>(*manual, "manualContents");
        auto* page = part<QTextBrowser>(*manual, "manualPage");
        const auto found = contents->findItems(QString::fromUtf8("Клавиши"), Qt::MatchExactly);
        // Must hold before found[0] is used.
        QCOMPARE(found.size(), 1);
        contents->setCurrentItem(found[0]);
        const QList<QStringList> table = firstTable(*page->document());
        QList<QStringList> expected{{QString::fromUtf8("Команда"), QString::fromUtf8("Клавиши")}};
        for (const ActionRow& row : actionTable()) {
            // The keys are taken from the live action, so the page is compared with the shortcuts
            // that really work in the window.
            QAction* action = part<QAction>(window->form2, row.name);
            if (action->shortcuts().isEmpty())
                continue;
            // Stays empty if no menu row matches; the expected text would then begin with the
            // arrow and the comparison would fail.
            QString menuTitle;
            for (const MenuRow& m : menuTable())
                if (m.menu == row.menu)
                    menuTitle = QString::fromUtf8(m.title);
            QStringList keys;
            // NativeText spells keys as the platform does, so the page has to use the same form.
            // Several keys of one action share a cell, joined by a comma and a space.
            for (const QKeySequence& key : action->shortcuts())
                keys << key.toString(QKeySequence::NativeText);
            expected << QStringList{menuTitle + QString::fromUtf8(" → ") +
                                        QString::fromUtf8(row.caption),
                                    keys.join(QStringLiteral(", "))};
        }
        QCOMPARE(table, expected);
        // A fixed row, checked apart from the tables: the comparison above would still hold if the
        // action table and the page had both lost it.
        QVERIFY(table.contains(
            QStringList{QString::fromUtf8("Справка → Руководство"), QStringLiteral("F1")}));
    }

    void searchKeepsThePagesThatHoldTheWords() {
        part<QAction>(window->form2, "manual")->trigger();
        auto* manual = part<Manual>(window->form2, "Manual");
        auto* contents = part<QListWidget>(*manual, "manualContents");
        auto* search = part<QLineEdit>(*manual, "manualSearch");
        auto* page = part<QTextBrowser>(*manual, "manualPage");
        // The list is inspected right after typing, so the filter has to follow the text without a
        // delay.
        typeText(search, QStringLiteral("46340"));
        int shown = 0;
        for (int i = 0; i < contents->count(); ++i)
            shown += contents->item(i)->isHidden() ? 0 : 1;
        // At least one page must stay and at least one must go; a filter that hides all or nothing
        // fails.
        QVERIFY(shown >= 1 && shown < contents->count());
        QVERIFY(page->toPlainText().contains(QStringLiteral("46340")));
        // The search also has to open a page with the match and leave that match selected.
        QCOMPARE(page->textCursor().selectedText(), QStringLiteral("46340"));
        search->clear();
        for (int i = 0; i < contents->count(); ++i)
            QVERIFY(!contents->item(i)->isHidden());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc file is included at the end, after the
// class it describes.
QTEST_MAIN(TestManual)
#include "tst_manual.moc"
