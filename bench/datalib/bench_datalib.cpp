#include <qvdatalib/QVDOMemKey.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Keys added in shuffled time order, so the list's shape is not that of an ordered build.
void Fill(CQVDOMemKey& list, int n) {
    std::vector<DWORD> times((size_t)n);
    for (int i = 0; i < n; ++i)
        times[(size_t)i] = (DWORD)i * 10;
    std::shuffle(times.begin(), times.end(), std::mt19937(7));
    for (DWORD t : times) {
        _QVDOMEMFloatKeyEdit k{};
        k.dwTime = t;
        list.AddKey(&k);
    }
}

// The walk every key row makes on a rebuild.
void BM_Walk(benchmark::State& state) {
    CQVDOMemKey list;
    Fill(list, (int)state.range(0));
    for (auto _ : state) {
        DWORD sum = 0;
        _QVDOMEMFloatKeyEdit k;
        for (int h = list.FindKey(0, 5); h >= 0; h = list.NextKey(h)) {
            list.GetKey(h, &k);
            sum += k.dwTime;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}

// A rebuild while a clip file is dragged: the temporary key moves, then the row walks the list,
// collects items, and finds the dragged key's item.
void BM_DragRebuild(benchmark::State& state) {
    const int n = (int)state.range(0);
    CQVDOMemKey list;
    Fill(list, n);
    _QVDOMEMFloatKeyEdit drag{};
    int h = list.InsertKey(list.FindKey(0, 4));
    std::vector<DWORD> items;
    items.reserve((size_t)n + 1);
    DWORD t = 0;
    for (auto _ : state) {
        t = (t + 12345) % ((DWORD)n * 10);
        drag.dwTime = t;
        list.SetKey(h, &drag);
        items.clear();
        _QVDOMEMFloatKeyEdit k;
        for (int i = list.FindKey(0, 5); i >= 0; i = list.NextKey(i)) {
            list.GetKey(i, &k);
            items.push_back(k.dwTime);
        }
        benchmark::DoNotOptimize(items[(size_t)list.GetIndexBynID((DWORD)h)]);
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_Walk)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
BENCHMARK(BM_DragRebuild)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

} // namespace
