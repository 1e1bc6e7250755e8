// The reports of the pane that were beyond its budget: each kept whole in a spool on
// disk while the pane shows its first blocks, a line that says what is left out, and
// its last block. Save, copy, print and PDF read them from there, so they write the
// whole report. The pane is read-only while it shows one: its lines stand where they
// were put, and each report is found again by its line that says what is left out.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace korvalen::ui {

class ReportSpool;

struct SpooledReport {
    std::shared_ptr<ReportSpool> spool; // the whole report as the saved file holds it
    qsizetype headLines = 0;            // the lines shown before the elision line
    qsizetype tailLines = 0;            // and after it: the last block
    QString elisionLine; // "… не показаны блоки K–M из N (S МБ); …"
    std::uint64_t printLines = 0; // its printed lines, long ones wrapped
};

// Why a spool could not take the report, as the user reads it: a full disk, a quota or
// a size limit are all "нет места на диске".
QString spoolFailureText(int error);

class SpooledReports {
public:
    bool empty() const { return reports_.empty(); }
    void add(SpooledReport report) { reports_.push_back(std::move(report)); }
    void clear() { reports_.clear(); }

    // Saves the pane, whose lines these are, with every spooled report whole: the
    // bytes korvalen-cli --output writes for each. Nothing on success; else why not.
    // A character CP1251 lacks is named in `unencodable` (and nothing is written).
    std::optional<QString> save(const QString& path, const QStringList& paneLines,
                                QString* unencodable) const;
    // The pane's lines with every spooled report whole.
    QStringList wholeLines(const QStringList& paneLines) const;
    // The pages the whole pane would print on, estimated.
    std::uint64_t pages(const QStringList& paneLines) const;

private:
    // Where each report's shown lines begin among the pane's lines, in order; -1 for a
    // report the pane no longer shows.
    std::vector<qsizetype> starts(const QStringList& paneLines) const;

    std::vector<SpooledReport> reports_;
};

} // namespace korvalen::ui
