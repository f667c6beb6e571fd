// Keeping a run's frame times: the fixed histogram the report reads its median, p99 and max from, against the
// plain list of every time that grows by 8 bytes a frame (about 1.7 MB an hour at 60 Hz) and is sorted at the
// end. Per frame added, then the summary of an hour of frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "platform/app/FrameTimeHistogram.h"

namespace {

constexpr int kHour = 60 * 60 * 60;

double TimeOf(int i) {
    return 0.03 + 0.001 * double((i * 7919) % 97) + (i % 1000 == 0 ? 2.0 : 0.0);
}

void BM_HistogramHour(benchmark::State& state) {
    for (auto _ : state) {
        rt::FrameTimeHistogram h;
        for (int i = 0; i < kHour; ++i)
            h.Add(TimeOf(i));
        benchmark::DoNotOptimize(h.Quantile(0.5) + h.Quantile(0.99) + h.max());
    }
    state.counters["bytes"] = double(sizeof(rt::FrameTimeHistogram));
}
BENCHMARK(BM_HistogramHour)->Unit(benchmark::kMillisecond);

// The reference: every time in a list, sorted for the quantiles.
void BM_ListHour(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<double> all;
        for (int i = 0; i < kHour; ++i)
            all.push_back(TimeOf(i));
        std::sort(all.begin(), all.end());
        benchmark::DoNotOptimize(all[all.size() / 2] + all[all.size() * 99 / 100] + all.back());
        bytes = all.capacity() * sizeof(double);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ListHour)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
