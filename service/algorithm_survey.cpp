// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <atomic>
#include <bit>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "service/algorithm_survey.h"

#include "model/exhaustive_search.h"

#include "service/number_text.h"
#include "service/rate_service.h"
#include "service/thread_pool.h"

namespace {

constexpr uint32_t kSurveyCrystalHz = 18000000;
constexpr int32_t kSurveyClockScale = 1;

// The blocks of rates that threads take in turn, each a small part of a count, so that the
// last one taken ends soon after the others. Low rates cost most: below 1024 the reachable-rate
// count scans register products beyond its table for every rate (nine tenths of its work at
// 200 MHz, some ten microseconds a rate), and the current search's rates cost about alike up to
// tens of thousands, where its stretches are a rate or a few long; above, each block starts the
// current search's walk anew (some 13 divisions), while its work halves with each doubling of
// the rate. So block k starts at BlockStart(k): 16 rates apart up to 1024, then 8 blocks to each
// doubling of the rate.
constexpr uint32_t kTinyBlock = 16;
constexpr uint32_t kTinyEnd = 1024;
constexpr uint32_t kTinyBlocks = kTinyEnd / kTinyBlock;
constexpr uint32_t kBlocksPerDoubling = 8;
constexpr uint32_t kFirstDoubling = std::countr_zero(kTinyEnd / kBlocksPerDoubling);

uint64_t BlockStart(uint32_t block) {
    if (block <= kTinyBlocks) {
        return uint64_t{block} * kTinyBlock;
    }
    // From 1024 = 8 x 2^7 on: 8 x 2^d up to 16 x 2^d in steps of 2^d, d = 7, 8, ...
    const uint32_t past = block - kTinyBlocks;
    const uint32_t doubling = past / kBlocksPerDoubling + kFirstDoubling;
    return uint64_t{kBlocksPerDoubling + past % kBlocksPerDoubling} << doubling;
}
// Fewer rates than this are counted on the calling thread: waking a helper and warming what it
// keeps costs more.
constexpr uint32_t kRatesWorthAThread = 1u << 18;

// The counters of one thread. Each thread counts into a copy of its own on its stack and hands
// it over once at its end, into a slot of a cache line of its own: counters that threads add to
// side by side would share a line and stall each other on every rate.
struct alignas(64) SurveyCounts {
    uint32_t possibleRates = 0;
    uint32_t timesClockSum = 0;
    uint32_t attemptedRates = 0;
    std::array<uint32_t, 16> tcrCounts{};

    void Add(uint32_t rates, bool accepted, uint8_t timesClock) {
        attemptedRates += rates;
        if (accepted) {
            possibleRates += rates;
            timesClockSum += rates * timesClock;
            tcrCounts[timesClock - 1u] += rates;  // an accepted times clock is 4 to 16
        }
    }
};

// Adds the rates first to end - 1 to counts: what TryBaudRate says of each with the module
// clock and the model at clock, counted by the model a stretch of one answer at a time.
void SurveyRates(uint32_t clock, uint32_t first, uint32_t end, uint8_t useNewAlgorithm,
                 SurveyCounts& counts) {
    if (first >= end) {
        return;
    }
    SurveyTally tally;
    TallySearchAnswers(useNewAlgorithm != 0 ? SearchKind::Current : SearchKind::Legacy, clock,
                       first, end - 1, tally);
    counts.Add(tally.refused, false, 0);
    for (uint8_t t = kLowestTimesClock; t <= kHighestTimesClock; ++t) {
        counts.Add(tally.accepted[t], true, t);
    }
}

// The counts of both survey runs, started ahead on a thread of their own (StartSurveyAhead):
// the runs' counts, each waiting to be taken by its run. The thread is joined before a count is
// read, and at the latest when the program ends.
struct SurveyAhead {
    std::thread thread;
    std::array<AcceptedRateCounts, 2> counts{};  // legacy, current
    std::array<bool, 2> waiting{};
    bool failed = false;  // the counts could not be made: the runs count for themselves

    SurveyAhead() = default;
    SurveyAhead(const SurveyAhead&) = delete;
    SurveyAhead& operator=(const SurveyAhead&) = delete;
    ~SurveyAhead() {
        if (thread.joinable()) {
            thread.join();
        }
    }
};
SurveyAhead g_ahead;

// The count started ahead for this algorithm, once; nothing when none waits.
std::optional<AcceptedRateCounts> TakeCountedAhead(uint8_t useNewAlgorithm) {
    const size_t run = useNewAlgorithm != 0 ? 1 : 0;
    if (!g_ahead.waiting[run]) {
        return std::nullopt;
    }
    if (g_ahead.thread.joinable()) {
        g_ahead.thread.join();
    }
    g_ahead.waiting[run] = false;
    if (g_ahead.failed) {
        return std::nullopt;
    }
    return g_ahead.counts[run];
}

// How many threads share a count of the rates 0 to end - 1, of up to threads: one for fewer
// rates than a thread is worth.
uint32_t WorkersFor(uint64_t end, uint32_t threads) {
    return end < kRatesWorthAThread ? 1 : std::clamp(threads, 1u, 64u);
}

// Counts the blocks of the rates 0 to end - 1 that are left, each with count(first, end) as it
// is taken from nextBlock, until none is left. Each thread takes one number past the last
// block at most, so nextBlock does not wrap.
template <typename Count>
void CountBlocksLeft(std::atomic<uint32_t>& nextBlock, uint64_t end, const Count& count) {
    for (;;) {
        const uint32_t block = nextBlock.fetch_add(1);
        const uint64_t first = BlockStart(block);
        if (first >= end) {
            return;
        }
        count(first, std::min<uint64_t>(BlockStart(block + 1), end));
    }
}

// The block that holds the first rate that the reachable-rate count looks up in its table at
// clock: the blocks before it need none. The page's module, whose size is limited, counts on one
// thread, in any order alike: there block 0.
uint32_t FirstTabledBlock(uint32_t clock) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static_cast<void>(clock);
    return 0;
#else
    const uint32_t rate = FirstTabledRate(clock);
    uint32_t block = 0;
    while (BlockStart(block + 1) <= rate) {  // 97 blocks at most (rates to 16,550)
        ++block;
    }
    return block;
#endif
}

// Counts the rates 0 to end - 1 with count(first, end, counts), block by block, over up to
// threads threads of the shared pool: the threads take turns at the blocks, each into counts of
// its own, and the counts of every thread come back.
template <typename Counts, typename Count>
std::vector<Counts> CountInBlocks(uint64_t end, uint32_t threads, const Count& count) {
    std::vector<Counts> counts(WorkersFor(end, threads));
    if (counts.size() == 1) {
        // One thread counts the rates in one go: each block would start the count's stretches
        // and candidates anew.
        count(0, end, counts.front());
        return counts;
    }
    std::atomic<uint32_t> nextBlock{0};
    SharedThreadPool().Run(
        static_cast<uint32_t>(counts.size()), [end, &count, &nextBlock, &counts](uint32_t worker) {
            Counts own;
            CountBlocksLeft(nextBlock, end, [&count, &own](uint64_t first, uint64_t last) {
                count(first, last, own);
            });
            counts[worker] = own;
        });
    return counts;
}

// The survey counts of the rates 0 to end - 1 at clock, over up to threads threads.
AcceptedRateCounts CountAcceptedRatesOn(uint32_t clock, uint32_t end, uint8_t useNewAlgorithm,
                                        uint32_t threads) {
    PrepareCurrentTallies(clock);  // for either algorithm: the legacy one meets the splits too
    AcceptedRateCounts total;
    // Wherever clock x 8 fits 32 bits the model counts nearly all of the legacy algorithm's
    // rates in sure stretches, in a small part of a millisecond: less than a thread's start.
    if (useNewAlgorithm == 0 && clock <= UINT32_MAX / 8) {
        SurveyCounts counts;
        SurveyRates(clock, 0, end, useNewAlgorithm, counts);
        return total += {counts.possibleRates, counts.timesClockSum, counts.attemptedRates,
                         counts.tcrCounts};
    }
    for (const SurveyCounts& part : CountInBlocks<SurveyCounts>(
             end, threads,
             [clock, useNewAlgorithm](uint64_t first, uint64_t last, SurveyCounts&counts) {
                 SurveyRates(clock, static_cast<uint32_t>(first), static_cast<uint32_t>(last),
                             useNewAlgorithm, counts);
             })) {
        total += {part.possibleRates, part.timesClockSum, part.attemptedRates, part.tcrCounts};
    }
    return total;
}

}  // namespace

uint32_t g_surveyThreads = 1;

AcceptedRateCounts CountAcceptedRates(uint32_t end, uint8_t useNewAlgorithm) {
    return CountAcceptedRatesAt(GetModuleClock(), end, useNewAlgorithm);
}

AcceptedRateCounts CountAcceptedRatesAt(uint32_t clock, uint32_t end, uint8_t useNewAlgorithm) {
    return CountAcceptedRatesOn(clock, end, useNewAlgorithm, g_surveyThreads);
}

CoverageRateCounts CountCoverageRates(uint32_t clock, uint32_t end) {
    struct Counts {
        SurveyCounts current;  // a cache line of its own, and the others in the next ones
        SurveyCounts legacy;
        uint32_t reachable = 0;
    };
    // The three counts in one run of the threads, and two tasks for a thread each: what the
    // current search's count keeps for every thread, made ready at once on one of them (a tenth
    // of a millisecond), followed by the legacy algorithm's count, which the model makes in sure
    // stretches (a tenth of a millisecond wherever clock x 8 fits 32 bits), and the table that
    // most reachable rates are looked up in (about 2 ms on one core at 200 MHz). Each thread
    // takes a task as it comes, while the others count the reachable rates below the table's
    // (most of their count's work at the highest clocks), then the current search's blocks,
    // any task still left once those are all taken, and the other reachable rates, so that none
    // waits for another in between.
    const uint32_t tabledBlock = FirstTabledBlock(clock);
    const uint64_t untabledEnd = std::min<uint64_t>(BlockStart(tabledBlock), end);
    struct NextOnes {
        std::atomic<uint32_t> task{0};
        std::atomic<uint32_t> untabled{0};  // block of the reachable rates before tabledBlock
        std::atomic<uint32_t> current{0};
        std::atomic<uint32_t> tabled{0};  // block of the reachable rates from tabledBlock on
    } next;
    next.tabled = tabledBlock;
    std::vector<Counts> counts(WorkersFor(end, g_surveyThreads));
    SharedThreadPool().Run(static_cast<uint32_t>(counts.size()), [clock, end, untabledEnd, &next,
                                                                  &counts](uint32_t worker) {
        Counts own;
        // Each thread takes three task numbers at most, so next.task does not wrap.
        const auto takeTask = [clock, end, &next, &own] {
            switch (next.task.fetch_add(1)) {
                case 0:
                    PrepareCurrentTallies(clock);
                    SurveyRates(clock, 0, end, 0, own.legacy);
                    return true;
                case 1:
                    PrepareRegisterProducts();
                    return true;
                default:
                    return false;
            }
        };
        const auto countReachable = [clock, &own](uint64_t first, uint64_t last) {
            if (last > 1) {
                own.reachable +=
                    CountReachableRates(clock, static_cast<uint32_t>(std::max<uint64_t>(first, 1)),
                                        static_cast<uint32_t>(last - 1));
            }
        };
        takeTask();
        CountBlocksLeft(next.untabled, untabledEnd, countReachable);
        CountBlocksLeft(next.current, end, [clock, &own](uint64_t first, uint64_t last) {
            SurveyRates(clock, static_cast<uint32_t>(first), static_cast<uint32_t>(last), 1,
                        own.current);
        });
        while (takeTask()) {
        }
        CountBlocksLeft(next.tabled, end, countReachable);
        counts[worker] = own;
    });
    CoverageRateCounts total;
    for (const Counts& part : counts) {
        total.legacy += part.legacy.possibleRates;
        total.current += part.current.possibleRates;
        total.reachable += part.reachable;
    }
    return total;
}

AcceptedRateCounts& AcceptedRateCounts::operator+=(const AcceptedRateCounts& other) {
    possibleRates += other.possibleRates;
    timesClockSum += other.timesClockSum;
    attemptedRates += other.attemptedRates;
    for (size_t t = 0; t < tcrCounts.size(); ++t) {
        tcrCounts[t] += other.tcrCounts[t];
    }
    return *this;
}

void ConfigureSurveyClock() {
    g_clockScale = kSurveyClockScale;
    g_crystalHz = kSurveyCrystalHz;
    ConfigureClock(kSurveyClockScale, kSurveyCrystalHz);
}

void SurveyAlgorithm(uint32_t& possibleRates, uint32_t& averageTcr, uint32_t& attemptedRates,
                     std::array<uint32_t, 16>& tcrCounts, uint8_t useNewAlgorithm) {
    ConfigureSurveyClock();

    // The rates below a quarter of the crystal, each tried once: counted now, or already.
    // averageTcr sums the chosen times clocks until the end.
    AcceptedRateCounts counts{possibleRates, averageTcr, attemptedRates, tcrCounts};
    const std::optional<AcceptedRateCounts> ahead = TakeCountedAhead(useNewAlgorithm);
    counts += ahead ? *ahead : CountAcceptedRates(g_crystalHz >> 2, useNewAlgorithm);
    possibleRates = counts.possibleRates;
    averageTcr = counts.timesClockSum;
    attemptedRates = counts.attemptedRates;
    tcrCounts = counts.tcrCounts;
    // Never 0 at the fixed clock: both algorithms accept hundreds of thousands of rates.
    if (possibleRates != 0) {
        averageTcr /= possibleRates;
    }
}

void StartSurveyAhead(const std::function<void()>& before) {
    if (g_ahead.thread.joinable() || g_ahead.waiting[0] || g_ahead.waiting[1]) {
        return;  // started already; counts not taken yet
    }
    try {
        // Every CPU but one: the other is the window's, which is being built meanwhile.
        const uint32_t threads = std::max(g_surveyThreads, 2u) - 1;
        g_ahead.failed = false;
        g_ahead.thread = std::thread([threads, before] {
            if (before) {
                before();
            }
            const uint32_t clock = ScaleClock(kSurveyCrystalHz, kSurveyClockScale);
            try {
                g_ahead.counts[0] = CountAcceptedRatesOn(clock, kSurveyCrystalHz >> 2, 0, threads);
                g_ahead.counts[1] = CountAcceptedRatesOn(clock, kSurveyCrystalHz >> 2, 1, threads);
            } catch (const std::system_error&) {
                g_ahead.failed = true;  // a thread of the count would not start
            }
        });
    } catch (const std::system_error&) {
        return;  // no thread to be had: the runs count for themselves
    }
    g_ahead.waiting = {true, true};
}

std::string FormatSurveyReport(const AlgorithmStats& legacy, const AlgorithmStats& current) {
    std::string text;
    const auto block = [&text](const char* prefix, const AlgorithmStats& stats) {
        text += prefix;
        text += "NumbersOfAttemptedBaudrates = " + WholeText(stats.attemptedRates) + "\n";
        text += prefix;
        text += "NumberOfPossibleBaudrates = " + WholeText(stats.possibleRates) + "\n";
        text += prefix;
        text += "AverageTCR = " + WholeText(stats.averageTcr) + "\n";
        for (unsigned t = 4; t <= 16; ++t) {
            text += "   TCR " + WholeText(t) + " = " + WholeText(stats.tcrCounts[t - 1]) + "\n";
        }
    };
    block("", legacy);
    text += "\n\n";
    block("New", current);
    return text;
}

SurveyResults RunSurvey(const SurveyRun& survey) {
    SurveyResults results;
    for (const uint8_t useNewAlgorithm : {uint8_t{0}, uint8_t{1}}) {
        AlgorithmStats& stats = useNewAlgorithm != 0 ? results.current : results.legacy;
        survey(stats.possibleRates, stats.averageTcr, stats.attemptedRates, stats.tcrCounts,
               useNewAlgorithm);
    }
    return results;
}

std::string RunSurveyReport(const SurveyRun& survey) {
    const SurveyResults results = RunSurvey(survey);
    return FormatSurveyReport(results.legacy, results.current);
}
