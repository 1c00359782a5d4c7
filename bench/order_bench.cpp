// What the slideshow's look-ahead costs the GUI thread: SlideOrder::PeekNext on a list of 100,000
// and 1,000,000 entries in random order, with a full history, in the middle of a pass and at its
// end (where the next step begins a new pass, whose first entry costs a shuffle of the whole list:
// the first look for an order, PeekNewPass, and those after it, PeekNext with pass_end 1); Next
// beside them.
#include <benchmark/benchmark.h>

#include "core/slide_order.h"

namespace {

// An order some steps into a pass of count entries, or at its end: every entry shown.
lf::SlideOrder OrderAt(int count, bool at_end, int* current) {
    lf::SlideOrder order(12345);
    order.SetRandom(true);
    const int steps = at_end ? count : 2000;
    *current = 0;
    for (int i = 0; i < steps; ++i) *current = order.Next(*current, count);
    return order;
}

void PeekNext(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    int current = 0;
    const lf::SlideOrder order = OrderAt(count, state.range(1) != 0, &current);
    for (auto _ : state) benchmark::DoNotOptimize(order.PeekNext(current, count));
}

void PeekNewPass(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    int current = 0;
    lf::SlideOrder order = OrderAt(count, true, &current);
    for (auto _ : state) {
        order.SetRandom(true);  // a new revision, its pass not begun
        benchmark::DoNotOptimize(order.PeekNext(current, count));
    }
}

void Next(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    int current = 0;
    lf::SlideOrder order = OrderAt(count, false, &current);
    for (auto _ : state) benchmark::DoNotOptimize(current = order.Next(current, count));
}

}  // namespace

BENCHMARK(PeekNext)->ArgNames({"entries", "pass_end"})->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PeekNewPass)->ArgName("entries")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Next)->ArgName("entries")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
