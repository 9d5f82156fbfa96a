// The reveal of a 1920 x 1080 stereogram, on one thread: strip-copied and
// symmetrically linked random dots, over the classic distance range (near two
// thirds of far) and the widest one (a thirtieth to a half of the width).
#include <benchmark/benchmark.h>

#include "sample_stereograms.h"
#include "stereogram/reveal.h"

namespace {

constexpr int width = 1920;
constexpr int height = 1080;

enum Generator { strip, symmetric };
enum Scene { steps, dome };

void reveal(benchmark::State& state, Generator generator, Scene scene, int near, int far) {
    const samples::DepthMap map = scene == steps ? samples::steps(width, height) : samples::dome(width, height);
    const samples::Sample sample = generator == strip
                                       ? samples::strip_copy(map, near, far, samples::Pattern::random_dots, 1)
                                       : samples::symmetric_links(map, near, far, samples::Pattern::random_dots, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(stereogram::reveal_depth(sample.picture, false));
    }
}

BENCHMARK_CAPTURE(reveal, strip_steps_classic, strip, steps, 160, 240)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reveal, strip_dome_classic, strip, dome, 160, 240)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reveal, strip_steps_widest, strip, steps, 64, 960)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reveal, strip_dome_widest, strip, dome, 64, 960)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reveal, symmetric_steps_classic, symmetric, steps, 160, 240)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reveal, symmetric_steps_widest, symmetric, steps, 64, 960)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
