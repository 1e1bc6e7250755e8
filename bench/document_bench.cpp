// Laying out and painting the printed document of large reports: the work behind
// "Печать", "Предварительный просмотр" and "Экспорт в PDF…".
//
//   cmake --preset release && cmake --build --preset release --target document_bench
//   QT_QPA_PLATFORM=offscreen build/release/bench/document_bench
//
// The reports are those of seeded n x n matrices of small integers, whose fractions
// grow long: at 40 x 40 the report has thousands of lines of hundreds of characters.

#include "arith/compl.h"
#include "command/reduction.h"
#include "command/report_writer.h"
#include "ui/report/ReportDocument.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QStringList>
#include <random>
#include <string>

namespace {

QStringList reportOf(int n) {
    korvalen::GridTexts grid(korvalen::rasm{n, n});
    std::mt19937 rng(20261222);
    for (auto& text : grid.texts)
        text = std::to_string(static_cast<int>(rng() % 19) - 9);
    QStringList lines;
    for (const std::string& line : korvalen::reportLines(grid))
        lines << QString::fromStdString(line);
    return lines;
}

void setUp(QPdfWriter& writer) {
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    writer.setResolution(1200);
}

void layout(benchmark::State& state) {
    const korvalen::ui::ReportDocument document(reportOf(static_cast<int>(state.range(0))));
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    setUp(writer);
    qsizetype pages = 0;
    for (auto _ : state)
        pages = document.layout(writer).pages.size();
    state.counters["pages"] = static_cast<double>(pages);
}

void printToPdf(benchmark::State& state) {
    const korvalen::ui::ReportDocument document(reportOf(static_cast<int>(state.range(0))));
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&sink);
            setUp(writer);
            benchmark::DoNotOptimize(document.print(writer));
        }
        bytes = sink.size();
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(layout)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(printToPdf)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    korvalen::initConstants();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
