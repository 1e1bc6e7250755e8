// How long the window takes from Ctrl+Enter to the report painted in the pane, for a
// matrix file (one row a line, cells separated by tabs or ';'). Run by hand through
// scripts/measure-window, which compares it with korvalen-cli on the same file;
// deliberately not a test.
//
//   window_latency FILE [RUNS]     prints the best of RUNS (default 3) in seconds
//   window_latency --cancel FILE   starts a run, presses Esc once half of its steps
//                                  are done (or after STEPS steps: --cancel FILE STEPS)
//                                  and prints how long the window took to be idle
//   window_latency --memory FILE [RUNS]
//                                  one run, then two more (RUNS in all) and
//                                  "очистить результат":
//                                  prints the seconds from Ctrl+Enter to the report's
//                                  last block shown, the longest stretch the event loop
//                                  did not answer (ms, a call posted every 5 ms), and
//                                  the peak resident memory after the first run and
//                                  after the rest (MB), the longest a block of the step
//                                  view took to be rebuilt and shown (ms), the longest
//                                  stretch without an answer by then (ms), and of it
//                                  the longest while the worker reduced (ms; the first
//                                  figure is while a report went into the pane), and
//                                  the longest the pane took to lay out and paint the
//                                  last block when scrolled to it (ms)
//   window_latency --cancel-trials FILE [TRIALS [SECONDS [SEED]]]
//                                  TRIALS runs (default 20), each cancelled after a
//                                  random time up to SECONDS (default 10) into it: by
//                                  Esc, by Esc after a menu was opened and closed, or by
//                                  the status bar's "Отмена", in turn; prints each
//                                  cancel → idle time, then the median and the largest
#include "ui/Form.h"
#include "ui/program/Prompts.h"
#include "ui/steps/StepView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

// Any box would stop the measurement: say what it was and give up.
class FailingPrompts final : public korvalen::ui::Prompts {
public:
    void showMessage(QWidget*, const QString&, const QString& text, Icon) override {
        std::fprintf(stderr, "window_latency: %s\n", qPrintable(text));
        std::exit(2);
    }
    bool runDialog(QDialog&) override { return false; }
};

double peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// How long the event loop takes to answer: every 5 ms a thread of its own posts a call
// to the window's thread and the call measures how late it came, as an input event or
// a window manager's ping would wait. Each wait counts for the phase the window was in
// when it was answered: reducing (the worker runs, the window only polls its progress)
// or showing (the report goes into the pane and the views).
class StallProbe {
public:
    explicit StallProbe(const korvalen::ui::TForm2& form) : form_(form) {
        pinger_ = std::thread([this] {
            while (!stop_.load()) {
                const auto sent = std::chrono::steady_clock::now();
                QMetaObject::invokeMethod(
                    &receiver_,
                    [this, sent] {
                        const qint64 late = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                std::chrono::steady_clock::now() - sent)
                                                .count();
                        longest_ = std::max(longest_, late);
                        qint64& phase = form_.reductionRunning() ? reducing_ : showing_;
                        phase = std::max(phase, late);
                    },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~StallProbe() {
        stop_ = true;
        pinger_.join();
    }
    double longestMs() const { return double(longest_) / 1e6; }
    double reducingMs() const { return double(reducing_) / 1e6; }
    double showingMs() const { return double(showing_) / 1e6; }

private:
    const korvalen::ui::TForm2& form_;
    QObject receiver_;
    std::atomic<bool> stop_{false};
    std::thread pinger_;
    qint64 longest_ = 0, reducing_ = 0, showing_ = 0;
};
// Waits in the event loop, as the user would, for the time or the run's end.
void waitWhileRunning(const korvalen::ui::TForm2& form, qint64 ms) {
    QElapsedTimer timer;
    timer.start();
    while (form.reductionRunning() && timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Cancel → idle at random depths: each trial starts the reduction, waits a random time
// and cancels in one of three ways, then measures until the window is idle again.
int cancelTrials(korvalen::ui::TForm2& form, int trials, double seconds, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<qint64> delay(100, static_cast<qint64>(seconds * 1000));
    auto* grid = form.findChild<QTableWidget*>("s");
    auto* bar = form.findChild<QProgressBar*>("ReductionProgress");
    auto* cancelButton = form.findChild<QToolButton*>("ReductionCancel");
    std::vector<double> times;
    static const char* const ways[] = {"Esc", "menu, Esc", "Отмена"};
    for (int t = 0; t < trials; ++t) {
        form.findChild<QAction*>("clR")->trigger();
        // A closed menu may leave no window active on a platform without a window manager.
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form, 5000))
            return 2;
        grid->setFocus();
        QApplication::processEvents();
        QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
        if (!form.reductionRunning()) {
            std::fprintf(stderr, "window_latency: Ctrl+Enter started no run (focus on %s)\n",
                         QApplication::focusWidget()
                             ? qPrintable(QApplication::focusWidget()->objectName())
                             : "nothing");
            return 2;
        }
        const qint64 wait = delay(random);
        waitWhileRunning(form, wait);
        if (!form.reductionRunning()) {
            std::printf("trial %2d: the run ended within %lld ms (%s); not counted\n", t + 1,
                        static_cast<long long>(wait),
                        qPrintable(form.statusBar()->currentMessage()));
            continue;
        }
        const int way = t % 3;
        if (way == 1) {
            // "Файл" opened from the keyboard and closed: the menu bar stays in its
            // keyboard mode, where it would take the next Esc for itself.
            QTest::keyClick(&form, Qt::Key_A, Qt::AltModifier);
            if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; },
                                 2000)) {
                std::fprintf(stderr, "window_latency: Alt+A opened no menu\n");
                return 2;
            }
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; },
                                 2000)) {
                std::fprintf(stderr, "window_latency: Esc left the menu open\n");
                return 2;
            }
        }
        const int done = bar->value(), most = bar->maximum();
        QElapsedTimer timer;
        timer.start();
        if (way == 2)
            QTest::mouseClick(cancelButton, Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form,
                            Qt::Key_Escape);
        while (form.reductionRunning())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        times.push_back(ms);
        std::printf("trial %2d: %-10s after %5lld ms, step %3d of %3d: %7.1f ms\n", t + 1,
                    ways[way], static_cast<long long>(wait), done, most, ms);
    }
    if (times.empty())
        return 2;
    std::sort(times.begin(), times.end());
    std::printf("cancel to idle over %zu trials: median %.1f ms, largest %.1f ms\n", times.size(),
                times[times.size() / 2], times.back());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The program's defaults, whatever the user has chosen (the pane's budget above all).
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    const bool trials = argc > 1 && QByteArray(argv[1]) == "--cancel-trials";
    if (trials) {
        ++argv;
        --argc;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_latency FILE [RUNS]\n");
        return 2;
    }
    const bool cancel = QByteArray(argv[1]) == "--cancel";
    const bool memory = QByteArray(argv[1]) == "--memory";
    if (cancel || memory) {
        ++argv;
        --argc;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "window_latency: cannot read %s\n", argv[1]);
        return 2;
    }
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        rows << line.split(QRegularExpression("[\t;]"));

    FailingPrompts prompts;
    korvalen::ui::TForm2 form(prompts, QStringLiteral(","));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form, 60000))
        return 2;
    int cols = 0;
    for (const QStringList& r : rows)
        cols = std::max(cols, int(r.size()));
    form.setGridRowCount(int(rows.size()));
    form.setGridColCount(cols);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            form.findChild<QTableWidget*>("s")->setItem(r, c, new QTableWidgetItem(rows[r][c]));

    if (trials)
        return cancelTrials(form, argc > 2 ? std::max(1, std::atoi(argv[2])) : 20,
                            argc > 3 ? std::max(0.2, std::atof(argv[3])) : 10.0,
                            argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 20261225u);

    if (cancel) {
        auto* bar = form.findChild<QProgressBar*>("ReductionProgress");
        form.findChild<QTableWidget*>("s")->setFocus();
        QTest::keyClick(form.findChild<QTableWidget*>("s"), Qt::Key_Return, Qt::ControlModifier);
        const int steps = argc > 2 ? std::atoi(argv[2]) : 0;
        while (form.reductionRunning() &&
               (bar->maximum() == 0 ||
                bar->value() < (steps > 0 ? steps : std::max(1, bar->maximum() / 2))))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!form.reductionRunning()) {
            std::fprintf(stderr, "window_latency: the run ended before it could be cancelled\n");
            return 2;
        }
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form,
                        Qt::Key_Escape);
        while (form.reductionRunning())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::printf("%.3f (after %d of at most %d steps)\n", double(timer.nsecsElapsed()) / 1e9,
                    bar->value(), bar->maximum());
        return 0;
    }

    auto* grid = form.findChild<QTableWidget*>("s");
    auto* pane = form.findChild<QPlainTextEdit*>("res");
    if (memory) {
        // Three runs unless told (each report beyond the pane's budget keeps its spool,
        // the size of korvalen-cli --output's file, until the pane is cleared).
        const int memoryRuns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
        StallProbe probe(form);
        double seconds = 0, firstPeak = 0, paintMs = 0;
        for (int run = 0; run < memoryRuns; ++run) {
            grid->setFocus();
            QApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
            while (form.reductionRunning() || form.paneFilling())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // The last block in view and painted: its lines are laid out now.
            QElapsedTimer paint;
            paint.start();
            pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
            pane->viewport()->repaint();
            paintMs = std::max(paintMs, double(paint.nsecsElapsed()) / 1e6);
            if (run == 0) {
                seconds = double(timer.nsecsElapsed()) / 1e9;
                firstPeak = peakResidentMb();
            }
        }
        form.findChild<QAction*>("clR")->trigger();
        QApplication::processEvents();
        const double stall = probe.showingMs(), stallReducing = probe.reducingMs();
        const double afterAll = peakResidentMb();
        // The step view: the longest a block took to be rebuilt and shown.
        auto* steps = form.findChild<korvalen::ui::StepView*>("StepView");
        steps->show();
        double slowestStep = 0;
        for (int k : {1, steps->count() / 3, steps->count() / 2, 2 * steps->count() / 3,
                      steps->count() - 2}) {
            QElapsedTimer timer;
            timer.start();
            steps->showStep(k);
            while (steps->rebuilding())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            slowestStep = std::max(slowestStep, double(timer.nsecsElapsed()) / 1e6);
        }
        steps->hide();
        std::printf("%.3f %.0f %.0f %.0f %.0f %.0f %.0f %.0f\n", seconds, stall, firstPeak,
                    afterAll, slowestStep, probe.longestMs(), stallReducing, paintMs);
        return 0;
    }

    qint64 best = -1;
    for (int i = 0; i < runs; ++i) {
        form.findChild<QAction*>("clR")->trigger();
        form.findChild<QTableWidget*>("s")->setFocus();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(form.findChild<QTableWidget*>("s"), Qt::Key_Return, Qt::ControlModifier);
        while (form.reductionRunning() || form.paneFilling())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The report is in the pane; paint it now rather than at the next frame.
        form.findChild<QPlainTextEdit*>("res")->viewport()->repaint();
        const qint64 ns = timer.nsecsElapsed();
        if (form.resultLines().size() < 2) {
            std::fprintf(stderr, "window_latency: no report\n");
            return 2;
        }
        best = best < 0 ? ns : std::min(best, ns);
    }
    std::printf("%.3f\n", double(best) / 1e9);
    return 0;
}
