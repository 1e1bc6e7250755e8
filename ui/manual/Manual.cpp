/*
 * Shows the manual's HTML pages from the resources beside a contents list and a search field. The
 * list drives the browser: a change of its current row calls showPage, which loads what pageHtml
 * makes, while a link or a search can open a page or set the row in turn. showPage brings the row
 * into step with the page, and its test for an unchanged row ends that circle. Page texts aren't
 * kept, so each display and each search reads the resource and fills in the placeholders afresh.
 */
#include "ui/manual/Manual.h"

#include "ui/Actions.h"
#include "ui/MainWindow.h"
#include "ui/Texts.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

namespace korvalen::ui {

// Manual.h declares this extern, which gives it external linkage; without that declaration a const
// at namespace scope would be local to this file.
const char problemReportAddress[] = KORVALEN_CONTACT;

namespace {

// The pages in the order of the contents: file name, title.
constexpr struct {
    const char* file;
    const char* title;
} pages[] = {
    {"start.html", "Начало работы"},
    {"numbers.html", "Ввод чисел"},
    {"report.html", "Отчёт и его вид"},
    {"steps.html", "Операции и пошаговый вид"},
    {"answers.html", "Решение, обратная матрица, определитель, методы"},
    {"practice.html", "Решаю сам и проверка решения"},
    {"variants.html", "Варианты для контрольной"},
    {"files.html", "Файлы, вставка и отмена"},
    {"print.html", "Печать и экспорт"},
    {"cli.html", "Программа для терминала"},
    {"keys.html", "Клавиши"},
    {"settings.html", "Где хранятся настройки"},
};

QString menuTitle(Menu menu) {
    for (const MenuRow& m : menuTable())
        if (m.menu == menu)
            return QString::fromUtf8(m.title);
    return QString();
}

} // namespace

void Manual::install(MainWindow& window) {
    // The handler and its copies share this one pointer. The manual is a child of the main
    // window's widget, and QPointer turns null when it is deleted, so the next call makes a new
    // one instead of using a dead pointer.
    auto manual = std::make_shared<QPointer<Manual>>();
    window.windowActions().on("manual", [&window, manual] {
        if (!*manual)
            *manual = new Manual(window);
        (*manual)->show();
        (*manual)->raise();
        (*manual)->activateWindow();
    });
}

QString Manual::shortcutTableHtml() {
    QString html = QStringLiteral("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">"
                                  "<tr><th>Команда</th><th>Клавиши</th></tr>");
    for (const ActionRow& row : actionTable()) {
        if (!row.keys)
            continue;
        // One command can have several key sequences, so the string is split and each part is
        // spelled the platform's way before they are joined.
        QStringList keys;
        for (const QKeySequence& key : QKeySequence::listFromString(QString::fromLatin1(row.keys)))
            keys << key.toString(QKeySequence::NativeText);
        const QString path =
            menuTitle(row.menu) + QStringLiteral(" → ") + QString::fromUtf8(row.caption);
        // Both values go in by one arg call, so a percent mark and digit inside a caption aren't
        // taken for a placeholder.
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(path.toHtmlEscaped(), keys.join(QStringLiteral(", ")).toHtmlEscaped());
    }
    return html + QStringLiteral("</table>");
}

QString Manual::pageHtml(const QString& page) {
    QFile file(QStringLiteral(":/manual/") + page);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString html = QString::fromUtf8(file.readAll());
    html.replace(QStringLiteral("@VERSION@"), QStringLiteral(KORVALEN_VERSION));
    html.replace(QStringLiteral("@LICENCE@"), QString::fromUtf8(licenceText).toHtmlEscaped());
    html.replace(QStringLiteral("@REPORT@"), QString::fromUtf8(problemReportAddress));
    html.replace(QStringLiteral("<!--@SHORTCUTS@-->"), shortcutTableHtml());
    return html;
}

Manual::Manual(MainWindow& window) : QWidget(&window.widget(), Qt::Window) {
    setObjectName("Manual");
    setWindowTitle(QString::fromUtf8(texts::manualCaption));
    setAttribute(Qt::WA_QuitOnClose, false);
    setAccessibleName(QString::fromUtf8(texts::manualCaption));

    search_ = new QLineEdit(this);
    search_->setObjectName("manualSearch");
    search_->setPlaceholderText(QString::fromUtf8("Поиск"));
    search_->setClearButtonEnabled(true);
    search_->setAccessibleName(QString::fromUtf8("Поиск по руководству"));
    contents_ = new QListWidget(this);
    contents_->setObjectName("manualContents");
    contents_->setAccessibleName(QString::fromUtf8("Содержание"));
    for (const auto& p : pages) {
        auto* item = new QListWidgetItem(QString::fromUtf8(p.title), contents_);
        item->setData(Qt::UserRole, QString::fromLatin1(p.file));
    }
    page_ = new QTextBrowser(this);
    page_->setObjectName("manualPage");
    page_->setOpenExternalLinks(true);
    page_->setAccessibleName(QString::fromUtf8("Страница руководства"));
    // The pages' pictures: "images/…" beside the pages in the resources.
    page_->setSearchPaths({QStringLiteral(":/manual")});
    // Links between pages stay in the manual.
    page_->setOpenLinks(false);
    connect(page_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme().isEmpty() || url.scheme() == QLatin1String("qrc"))
            showPage(url.fileName());
        else
            QDesktopServices::openUrl(url);
    });

    auto* side = new QVBoxLayout;
    side->addWidget(search_);
    side->addWidget(contents_);
    auto* root = new QHBoxLayout(this);
    root->addLayout(side, 1);
    root->addWidget(page_, 3);

    connect(contents_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            showPage(item->data(Qt::UserRole).toString());
    });
    connect(search_, &QLineEdit::textChanged, this, &Manual::search);
    resize(820, 560);
    // This comes after the connections, since the change from no row to row 0 is what loads the
    // first page.
    contents_->setCurrentRow(0);
}

// For a page opened by a link, the contents move to its row; that signal calls this method once
// more, and by then the row matches. An unknown page leaves the row alone and the browser empty.
void Manual::showPage(const QString& page) {
    page_->setHtml(pageHtml(page));
    for (int i = 0; i < contents_->count(); ++i)
        if (contents_->item(i)->data(Qt::UserRole).toString() == page &&
            contents_->currentRow() != i)
            contents_->setCurrentRow(i);
    if (!search_->text().isEmpty())
        page_->find(search_->text());
}

void Manual::search(const QString& text) {
    // The contents show the pages that hold the words; the first of them opens.
    int first = -1;
    for (int i = 0; i < contents_->count(); ++i) {
        QListWidgetItem* item = contents_->item(i);
        // The search runs over the page's plain text, so tags and attributes give no match, while
        // the filled-in placeholders do.
        QTextDocument document;
        document.setHtml(pageHtml(item->data(Qt::UserRole).toString()));
        const bool holds = text.isEmpty() ||
                           document.toPlainText().contains(text, Qt::CaseInsensitive) ||
                           item->text().contains(text, Qt::CaseInsensitive);
        item->setHidden(!holds);
        if (holds && first < 0)
            first = i;
    }
    // The current page stays if it still matches, and is shown again so that the new words are
    // found in it; otherwise the first match opens. With no match, first stays -1 and the browser
    // keeps its page.
    if (first >= 0 && (contents_->currentRow() < 0 || contents_->currentItem()->isHidden()))
        contents_->setCurrentRow(first);
    else if (first >= 0)
        showPage(contents_->currentItem()->data(Qt::UserRole).toString());
}

} // namespace korvalen::ui
