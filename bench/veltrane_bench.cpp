// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the settings searches, the survey and the slowest rate queries, each beside the
// plain step-by-step definitions of the tests as the baseline of a straightforward port.
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/veltrane_bench
#include <benchmark/benchmark.h>

#include <sstream>

#include "cli/available_cpus.h"
#include "cli/thread_placement.h"
#include "resources/crystal_catalogue.h"
#include "service/algorithm_survey.h"
#include "service/exhaustive_query.h"
#include "service/legacy_algorithm.h"
#include "service/rate_service.h"
#include "service/reports.h"
#include "service/thread_pool.h"
#include "tests/reference/plain_rates.h"

namespace {

struct Setup {
    Setup() {
        CreateUart();
        g_surveyThreads = AvailableCpus();  // as veltrane-calc does
        g_placeNewThread = SpreadNewThread;
    }
    ~Setup() { DestroyUart(); }
};
const Setup g_setup;

void Configure(const plain::Config& config) {
    g_crystalHz = config.crystalHz;
    g_clockScale = config.clockScale;
    g_maxBaud = config.maxBaud;
    ConfigureClock(config.clockScale, config.crystalHz);
}

constexpr uint32_t kBlockStart = 100000;
constexpr uint32_t kBlockSize = 100000;

// One search for each rate of a block, at the clock of the first argument, with the current
// search (second argument 1) or the legacy algorithm (0).
void BM_SearchBlock(benchmark::State& state) {
    Configure({static_cast<uint32_t>(state.range(0)), 1, 0});
    const auto useNewAlgorithm = static_cast<uint8_t>(state.range(1));
    for (auto _ : state) {
        uint32_t accepted = 0;
        for (uint32_t rate = kBlockStart; rate < kBlockStart + kBlockSize; ++rate) {
            uint16_t divisor = 0;
            uint8_t timesClock = 0;
            uint8_t prescaler = 0;
            accepted += TryBaudRate(rate, divisor, timesClock, prescaler, useNewAlgorithm);
        }
        benchmark::DoNotOptimize(accepted);
    }
    state.SetItemsProcessed(state.iterations() * kBlockSize);
}
BENCHMARK(BM_SearchBlock)
    ->Args({18000000, 1})
    ->Args({72000000, 1})
    ->Args({18000000, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_PlainSearchBlock(benchmark::State& state) {
    const plain::Config config{static_cast<uint32_t>(state.range(0)), 1, 0};
    for (auto _ : state) {
        uint32_t accepted = 0;
        for (uint32_t rate = kBlockStart; rate < kBlockStart + kBlockSize; ++rate) {
            plain::Settings settings;
            accepted += plain::FindBestSettings(config, rate, settings) ? 1u : 0u;
        }
        benchmark::DoNotOptimize(accepted);
    }
    state.SetItemsProcessed(state.iterations() * kBlockSize);
}
BENCHMARK(BM_PlainSearchBlock)->Arg(18000000)->Arg(72000000)->Unit(benchmark::kMicrosecond);

void BM_PlainLegacyBlock(benchmark::State& state) {
    const plain::Config config{18000000, 1, 0};
    for (auto _ : state) {
        uint32_t accepted = 0;
        for (uint32_t rate = kBlockStart; rate < kBlockStart + kBlockSize; ++rate) {
            plain::Settings settings;
            accepted += plain::LegacyFindSettings(config, rate, settings);
        }
        benchmark::DoNotOptimize(accepted);
    }
    state.SetItemsProcessed(state.iterations() * kBlockSize);
}
BENCHMARK(BM_PlainLegacyBlock)->Unit(benchmark::kMicrosecond);

// One survey run: argument 0 the legacy algorithm, 1 the current one.
void BM_Survey(benchmark::State& state) {
    for (auto _ : state) {
        AlgorithmStats stats;
        SurveyAlgorithm(stats.possibleRates, stats.averageTcr, stats.attemptedRates,
                        stats.tcrCounts, static_cast<uint8_t>(state.range(0)));
        benchmark::DoNotOptimize(stats);
    }
}
BENCHMARK(BM_Survey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainSurvey(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(plain::Survey(state.range(0) != 0));
    }
}
BENCHMARK(BM_PlainSurvey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both runs and the report, as at start-up.
void BM_SurveyReport(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunSurveyReport());
    }
}
BENCHMARK(BM_SurveyReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The slowest Calculates: long runs of refused candidates for the neighbour searches.
struct SlowQuery {
    const char* name;
    plain::Config config;
    uint32_t desired;
};

constexpr SlowQuery kSlowQueries[] = {
    {"crystal1000_bound18M_251", {1000, 1, 18000000}, 251},
    {"crystal72M_16200000", {72000000, 1, 18000000}, 16200000},
    {"crystal1843200_bound18M_11500000", {1843200, 1, 18000000}, 11500000},
    {"crystal60M_bound18M_18000000", {60000000, 1, 18000000}, 18000000},
    {"crystal100000_bound15M_0", {100000, 1, 15000000}, 0},
};

// Each Calculate from cold: the searches keep what they learn about neighbouring rates per
// clock, so another clock's query comes between two measured ones.
void BM_Query(benchmark::State& state, const SlowQuery& query) {
    for (auto _ : state) {
        state.PauseTiming();
        Configure({query.config.crystalHz + 1, 1, query.config.maxBaud});
        RateQueryResult other;
        QueryBaudRate(query.desired + 1, other);
        Configure(query.config);
        state.ResumeTiming();
        RateQueryResult result;
        QueryBaudRate(query.desired, result);
        benchmark::DoNotOptimize(result);
    }
}

// Timed alike, with another clock's query in a pause: the pause itself costs time.
void BM_PlainQuery(benchmark::State& state, const SlowQuery& query) {
    for (auto _ : state) {
        state.PauseTiming();
        const plain::Config other{query.config.crystalHz + 1, 1, query.config.maxBaud};
        benchmark::DoNotOptimize(plain::Query(other, query.desired + 1));
        state.ResumeTiming();
        benchmark::DoNotOptimize(plain::Query(query.config, query.desired));
    }
}

const bool g_registered = [] {
    for (const SlowQuery& query : kSlowQueries) {
        benchmark::RegisterBenchmark((std::string("BM_Query/") + query.name).c_str(), BM_Query,
                                     query)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_PlainQuery/") + query.name).c_str(),
                                     BM_PlainQuery, query)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

// One exhaustive query with its ten best alternatives.
void BM_ExhaustiveQuery(benchmark::State& state) {
    Configure({72000000, 1, 18000000});
    const auto desired = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(QueryExhaustive({72000000, 1, 18000000}, desired, 10));
    }
}
BENCHMARK(BM_ExhaustiveQuery)->Arg(115200)->Arg(16161616)->Arg(300)->Unit(benchmark::kMicrosecond);

// The thread counts of the threaded benchmarks: one and two, so that a run on two cores
// (taskset -c 0,1) shows both side by side.
constexpr int64_t kThreadCounts[] = {1, 2};

// The clocks and thread counts of the counting benchmarks: each clock on each thread count.
void AtClocksAndThreads(benchmark::internal::Benchmark* bench) {
    for (const int64_t clock : {18000000, 72000000, 200000000}) {
        for (const int64_t threads : kThreadCounts) {
            bench->Args({clock, threads});
        }
    }
}

void AtThreads(benchmark::internal::Benchmark* bench) {
    for (const int64_t threads : kThreadCounts) {
        bench->Arg(threads);
    }
}

// Counts on the given number of the survey's threads, restored afterwards.
class SurveyThreads {
public:
    explicit SurveyThreads(int64_t threads) : m_saved(g_surveyThreads) {
        g_surveyThreads = static_cast<uint32_t>(threads);
    }
    ~SurveyThreads() { g_surveyThreads = m_saved; }
    SurveyThreads(const SurveyThreads&) = delete;
    SurveyThreads& operator=(const SurveyThreads&) = delete;

private:
    uint32_t m_saved;
};

// Both survey counts over the rates below a quarter of the clock (first argument), on the
// number of threads of the second: the survey's and --coverage's counting.
void BM_SurveyCounts(benchmark::State& state) {
    const auto clock = static_cast<uint32_t>(state.range(0));
    Configure({clock, 1, clock / 4});
    const SurveyThreads threads(state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountAcceptedRates(clock / 4, 0));
        benchmark::DoNotOptimize(CountAcceptedRates(clock / 4, 1));
    }
}
BENCHMARK(BM_SurveyCounts)->Apply(AtClocksAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three coverage counts of veltrane-calc --coverage (CountCoverage), as BM_SurveyCounts.
void BM_Coverage(benchmark::State& state) {
    const auto clock = static_cast<uint32_t>(state.range(0));
    Configure({clock, 1, clock / 4});
    const SurveyThreads threads(state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountCoverage());
    }
}
BENCHMARK(BM_Coverage)->Apply(AtClocksAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ten settings with the most margin, without listing the window: 5 baud has over a
// hundred thousand accepted settings at 72 MHz.
void BM_RankedByMargin(benchmark::State& state) {
    Configure({72000000, 1, 18000000});
    const auto desired = static_cast<uint32_t>(state.range(0));
    const TimesClockBudget budget = BudgetPerTimesClock({});
    for (auto _ : state) {
        benchmark::DoNotOptimize(QueryExhaustive({72000000, 1, 18000000}, desired, 10, &budget));
    }
}
BENCHMARK(BM_RankedByMargin)->Arg(5)->Arg(300)->Arg(115200)->Unit(benchmark::kMicrosecond);

// The link reports of veltrane-calc, built and rendered as JSON: the standard-rate table at
// 72 MHz, a decoding and the crystal ranking for the default rates (the standard ones up to
// 921600).
void BM_StandardTable(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(RenderJsonLines(
            StandardRateReport(72000000, StandardRateRows(72000000, 1, 18000000, {}, {}))));
    }
}
BENCHMARK(BM_StandardTable)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            RenderJsonLines(DecodeReport(72000000, DecodeRegisters(72000000, {2, 10, 250}, {}))));
    }
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond);

// The crystal ranking on the number of threads of the argument, as BM_SurveyCounts.
void BM_FindCrystal(benchmark::State& state) {
    const std::vector<uint32_t> rates = DefaultCrystalRates();
    const SurveyThreads threads(state.range(0));
    for (auto _ : state) {
        const std::vector<CrystalScore> scores = RankCrystals(
            CrystalCatalogue(), 1, 18000000, rates, {}, [](size_t, size_t) { return true; });
        benchmark::DoNotOptimize(RenderJsonLines(CrystalReport(scores, rates.size(), 10)));
    }
}
BENCHMARK(BM_FindCrystal)->Apply(AtThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
