/*
 * Puts spooled reports back in place of the shortened views the pane shows. starts() locates each
 * report's shown lines, and save, wholeLines and pages then walk the pane the same way: the pane's
 * own lines up to a report, the report itself from its spool or its stored line count, then on
 * past its shown lines. The walks rely on ascending positions and pass over the -1 entries.
 */
#include "ui/report/SpooledReports.h"

#include "command/cp1251.h"
#include "command/file_writer.h"
#include "command/pane_report.h"
#include "ui/files/FileErrors.h"
#include "ui/report/PaneText.h"
#include "ui/report/ReportSpool.h"

#include <QByteArray>
#include <cerrno>
#include <string>
#include <string_view>
#include <variant>

namespace korvalen::ui {

QString spoolFailureText(int error) {
    if (error == ENOSPC || error == EFBIG || error == EDQUOT)
        return fileErrorText(ENOSPC);
    return fileErrorText(error);
}

// Reports are matched in the order they were added, each search beginning after the previous
// match, so two reports with equal elision lines get different places. With headLines 3, tailLines
// 2 and the elision line at index 10, the report starts at 7 and the next search covers lines from
// 13 on. A report that is not found leaves `line` alone, so those after it can still be found.
std::vector<qsizetype> SpooledReports::starts(const QStringList& paneLines) const {
    std::vector<qsizetype> at;
    qsizetype line = 0;
    for (const SpooledReport& report : reports_) {
        qsizetype found = -1;
        for (qsizetype i = line + report.headLines; i + report.tailLines < paneLines.size(); ++i)
            if (paneLines[i] == report.elisionLine) {
                found = i - report.headLines;
                line = i + 1 + report.tailLines;
                break;
            }
        at.push_back(found);
    }
    return at;
}

std::optional<QString> SpooledReports::save(const QString& path, const QStringList& paneLines,
                                            QString* unencodable) const {
    const std::vector<qsizetype> at = starts(paneLines);
    // Every line the pane holds of its own is encoded first: a character CP1251 lacks
    // refuses the save before any byte is written.
    std::vector<QByteArray> own;
    qsizetype line = 0;
    auto encode = [&](qsizetype end) -> bool {
        auto bytes = savedBytes(paneLines.mid(line, end - line));
        if (auto* bad = std::get_if<Unencodable>(&bytes)) {
            *unencodable = bad->character;
            return false;
        }
        own.push_back(std::get<QByteArray>(std::move(bytes)));
        return true;
    };
    // Leaves one entry in `own` for the lines before each shown report and one for those after the
    // last; the writing loop below takes them in the same order.
    for (std::size_t j = 0; j < reports_.size(); ++j) {
        if (at[j] < 0)
            continue;
        if (!encode(at[j]))
            return std::nullopt;
        line = at[j] + reports_[j].headLines + 1 + reports_[j].tailLines;
    }
    if (!encode(paneLines.size()))
        return std::nullopt;

    FileWriter writer(path.toStdString(), FifoReader::refuse);
    std::size_t piece = 0;
    auto writeOwn = [&] {
        const QByteArray& bytes = own[piece++];
        writer.write(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    };
    for (std::size_t j = 0; j < reports_.size(); ++j) {
        if (at[j] < 0)
            continue;
        writeOwn();
        if (!reports_[j].spool->read(
                [&writer](std::string_view bytes) { return writer.write(bytes); })) {
            // Taken before abort, whose own system calls could change errno.
            const int error = errno;
            writer.abort();
            return fileErrorText(error);
        }
    }
    writeOwn();
    if (!writer.commit())
        return fileErrorText(writer.error());
    return std::nullopt;
}

QStringList SpooledReports::wholeLines(const QStringList& paneLines) const {
    const std::vector<qsizetype> at = starts(paneLines);
    QStringList lines;
    qsizetype line = 0;
    for (std::size_t j = 0; j < reports_.size(); ++j) {
        if (at[j] < 0)
            continue;
        lines << paneLines.mid(line, at[j] - line);
        // The saved bytes back into lines: CP1251, each ended by CR LF.
        std::string rest;
        // A piece can end anywhere, even between CR and LF, so an unfinished line waits in `rest`:
        // "ab\r" followed by "\nc\r\n" gives the lines ab and c.
        reports_[j].spool->read([&lines, &rest](std::string_view bytes) {
            rest.append(bytes);
            std::size_t from = 0;
            for (std::size_t end; (end = rest.find("\r\n", from)) != std::string::npos;
                 from = end + 2)
                lines << QString::fromStdString(
                    cp1251ToUtf8(std::string_view(rest).substr(from, end - from)));
            rest.erase(0, from);
            return true;
        });
        line = at[j] + reports_[j].headLines + 1 + reports_[j].tailLines;
    }
    lines << paneLines.mid(line);
    return lines;
}

std::uint64_t SpooledReports::pages(const QStringList& paneLines) const {
    const std::vector<qsizetype> at = starts(paneLines);
    std::uint64_t printed = 0;
    qsizetype line = 0;
    // Counts the pane's own lines up to `end` and leaves `line` there. A report's shown lines are
    // skipped, since printLines already stands for the whole report.
    auto own = [&](qsizetype end) {
        for (; line < end; ++line)
            printed += printedLinesOf(std::size_t(paneLines[line].size()));
    };
    for (std::size_t j = 0; j < reports_.size(); ++j) {
        if (at[j] < 0)
            continue;
        own(at[j]);
        printed += reports_[j].printLines;
        line = at[j] + reports_[j].headLines + 1 + reports_[j].tailLines;
    }
    own(paneLines.size());
    return pagesOfPrintLines(printed);
}

} // namespace korvalen::ui
