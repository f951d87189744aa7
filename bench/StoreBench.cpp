// The link store's hot paths timed beside the machine's own limit for the same bytes (a memchr
// scan, a plain read, a plain write with fsync), with a closing table of median ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Fixtures.h"
#include "store/LinkFile.h"
#include "test_support/SearchPanel.h"

namespace trevalo::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSizes[] = {1'000, 10'000, 100'000};

// As a loaded list holds them: in one buffer.
const store::EntryList& Entries(std::size_t count) {
    static std::map<std::size_t, store::EntryList> cache;
    auto it = cache.find(count);
    if (it == cache.end())
        it = cache
                 .emplace(count, store::LinkFile::SplitLines(
                                     store::LinkFile::JoinLines(MakeEntries(count))))
                 .first;
    return it->second;
}

// As the program holds a list once it has been shown: packed.
const store::EntryList& PackedEntries(std::size_t count) {
    static std::map<std::size_t, store::EntryList> cache;
    auto it = cache.find(count);
    if (it == cache.end()) {
        store::EntryList packed = Entries(count);
        packed.Pack();
        it = cache.emplace(count, std::move(packed)).first;
    }
    return it->second;
}

// Files live in their own folder on the disk the list would live on; removed at the end.
const fs::path& WorkDir() {
    static const fs::path dir = [] {
        const char* env = std::getenv("TREVALO_BENCH_DIR");
        fs::path base = env && *env ? fs::path(env) : fs::temp_directory_path();
        fs::path d = base / ("trevalo-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

fs::path ListFile(std::size_t count) {
    const fs::path path = WorkDir() / ("list-" + std::to_string(count) + ".link");
    if (!fs::exists(path)) store::LinkFile(path).Save(Entries(count));
    return path;
}

enum class Query { HitFirst, HitLast, NotFound };

void SearchKeystroke(benchmark::State& state, std::size_t count, Query which) {
    const auto& entries = PackedEntries(count);
    const Queries queries = QueriesFor(entries);
    const std::string& query = which == Query::HitFirst  ? queries.hitFirst
                               : which == Query::HitLast ? queries.hitLast
                                                         : queries.notFound;
    const int expected = which == Query::HitFirst  ? 0
                         : which == Query::HitLast ? static_cast<int>(count) - 1
                                                   : 0;
    store::test::SearchPanel panel(entries);
    for (auto _ : state) {
        panel.text = query;
        panel.Run();
        benchmark::DoNotOptimize(panel.selected);
    }
    const bool foundAsExpected =
        panel.selected == expected && (panel.notFoundRuns > 0) == (which == Query::NotFound);
    if (!foundAsExpected) state.SkipWithError("the search gave an unexpected result");
    const std::size_t scanned = which == Query::HitFirst ? 1 : count;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(NameBytes(entries, scanned)));
}

enum class Over { Packed, Loaded, Lines };

// A keystroke that finds nothing, at every length the scan is compared at: over the names of a
// packed list (what the search reads once a list has been shown), of a list as loaded (before it
// is packed), or over the whole lines (the step of the search before it read names).
void Scan(benchmark::State& state, std::size_t count, Over over) {
    const auto& entries = over == Over::Packed ? PackedEntries(count) : Entries(count);
    const std::string query = QueriesFor(entries).notFound;
    std::vector<std::string_view> lines;
    if (over == Over::Lines)
        for (const store::Line line : entries) lines.push_back(line.Head());  // whole: unpacked
    for (auto _ : state) {
        const auto found =
            over == Over::Lines
                ? store::FindFirstAccepted(std::span<const std::string_view>(lines), query)
                : store::FindFirstAccepted(entries, query);
        if (found) state.SkipWithError("the scan found the query that matches nothing");
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(NameBytes(entries, count)));
}

// Packing a loaded list in place, as the program does once it has shown a list; the load before
// and the freeing after are not timed.
void Pack(benchmark::State& state, std::size_t count) {
    const std::string bytes = store::LinkFile::JoinLines(Entries(count));
    for (auto _ : state) {
        state.PauseTiming();
        store::EntryList list = store::LinkFile::SplitLines(bytes);
        state.ResumeTiming();
        list.Pack();
        benchmark::DoNotOptimize(list);
        state.PauseTiming();
        list = store::EntryList();
        state.ResumeTiming();
    }
}

// One memchr per entry for its first "|" after the first byte: it reads exactly the name bytes
// that a search must look through, in the same lines the search uses.
void MemchrNames(benchmark::State& state, std::size_t count, std::size_t scanned) {
    const auto& entries = Entries(count);
    for (auto _ : state) {
        std::size_t found = 0;
        for (std::size_t i = 0; i < scanned; ++i) {
            const std::string_view e = entries[i].Head();  // the whole line: not packed
            found += e.size() > 1 && std::memchr(e.data() + 1, '|', e.size() - 1) != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(NameBytes(entries, scanned)));
}

// A reload, as on every activation of the main window: the list already holds the entries.
void Load(benchmark::State& state, std::size_t count) {
    store::LinkFile file(ListFile(count));
    store::EntryList list = Entries(count);
    for (auto _ : state) {
        file.Load(list);
        benchmark::DoNotOptimize(list);
    }
    if (list != Entries(count)) state.SkipWithError("Load read something else");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(file.path())));
}

// The first load at start-up, into an empty list.
void LoadIntoEmpty(benchmark::State& state, std::size_t count) {
    store::LinkFile file(ListFile(count));
    for (auto _ : state) {
        store::EntryList list;
        file.Load(list);
        benchmark::DoNotOptimize(list);
        state.PauseTiming();  // freeing the list is not part of loading it
        list = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(file.path())));
}

// Where a plain read puts the file: a new buffer of the file's size every time, freed after it
// (what any program that reads a file does; the C library hands back the memory just written,
// still in the cache); one buffer allocated before the timing; or a new buffer while the one read
// before is still held, freed once the new one is complete (what a reload that must keep the old
// data until it has the new does).
enum class Memory { Fresh, Reused, KeepPrevious };

// With ScanOnce every byte is then looked at once, by memchr for a byte the file does not hold:
// the least that finding the lines can add to the read.
enum class AfterRead { Nothing, ScanOnce };

// open, fstat, read the whole file into memory, close.
void PlainRead(benchmark::State& state, std::size_t count, Memory memory, AfterRead after) {
    const fs::path path = ListFile(count);
    const std::size_t size = fs::file_size(path);
    auto reused = std::make_unique_for_overwrite<char[]>(size);
    auto previous = std::make_unique_for_overwrite<char[]>(size);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != size) {
            state.SkipWithError("cannot open the list");
            break;
        }
        auto fresh =
            memory == Memory::Reused ? nullptr : std::make_unique_for_overwrite<char[]>(size);
        char* buffer = fresh ? fresh.get() : reused.get();
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd, buffer + done, size - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (after == AfterRead::ScanOnce && std::memchr(buffer, '\x01', done) != nullptr) {
            state.SkipWithError("the list holds the byte the scan looks for");
            break;
        }
        benchmark::DoNotOptimize(buffer);
        if (memory == Memory::KeepPrevious) previous = std::move(fresh);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// The list as the program saves it: packed, every separator put back as it is written.
void Save(benchmark::State& state, std::size_t count) {
    const auto& entries = PackedEntries(count);
    store::LinkFile file(WorkDir() / ("save-" + std::to_string(count) + ".link"));
    for (auto _ : state) file.Save(entries);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(file.path())));
}

// The look before a save at a file that nobody changed, written long enough ago that its times
// tell (one stat).
void CheckSettled(benchmark::State& state, std::size_t count) {
    const fs::path path = ListFile(count);
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Until the file's times are more than 2 s old.
    const auto written = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_ctim.tv_sec) +
            std::chrono::nanoseconds(st.st_ctim.tv_nsec)));
    std::this_thread::sleep_until(written + std::chrono::milliseconds(2100));
    store::LinkFile file(path);
    store::EntryList list;
    file.Load(list);
    bool unchanged = true;
    for (auto _ : state) unchanged = unchanged && file.Unchanged();
    if (!unchanged) state.SkipWithError("the file looked changed");
}

// The same look right after this program saved the file, when the times cannot tell a second
// write from the first: the content is read and fingerprinted.
void CheckJustSaved(benchmark::State& state, std::size_t count) {
    const auto& entries = PackedEntries(count);
    store::LinkFile file(WorkDir() / ("check-" + std::to_string(count) + ".link"));
    bool unchanged = true;
    for (auto _ : state) {
        state.PauseTiming();
        file.Save(entries);
        state.ResumeTiming();
        unchanged = unchanged && file.Unchanged();
    }
    if (!unchanged) state.SkipWithError("the file looked changed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(file.path())));
}

// A user's change saved through Commit when nobody else wrote: the look right before the rename
// and the save. Every save but the first comes within 2 s of the one before, so the look reads
// and fingerprints the file each time; a save after a pause costs only the stat (CheckSettled).
void Commit(benchmark::State& state, std::size_t count) {
    store::EntryList list = Entries(count);
    store::LinkFile file(WorkDir() / ("commit-" + std::to_string(count) + ".link"));
    file.Save(list);
    const std::string first = list[0].str();
    bool merged = false;
    for (auto _ : state) merged = file.Commit(list, store::Change::Replace(0, first)) || merged;
    if (merged || !(list == Entries(count))) state.SkipWithError("Commit took the merge path");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(file.path())));
}

// open with O_TRUNC, write the file's bytes (joined beforehand), fsync, close.
void PlainWrite(benchmark::State& state, std::size_t count) {
    const std::string bytes = store::LinkFile::JoinLines(Entries(count));
    const fs::path path = WorkDir() / ("plain-" + std::to_string(count) + ".link");
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            state.SkipWithError("cannot create the file");
            break;
        }
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}

// One line of the closing table: ours and the baseline it is held against.
struct Pair {
    std::string ours;
    std::string baseline;
    double target;  // 0: no target, shown for information
};

std::vector<Pair> RegisterAll() {
    std::vector<Pair> pairs;
    for (const std::size_t n : kSizes) {
        const std::string size = std::to_string(n);
        auto search = [&](const char* name, Query q) {
            const std::string full = std::string("Search/") + name + "/" + size;
            benchmark::RegisterBenchmark(full.c_str(), SearchKeystroke, n, q);
            return full;
        };
        const std::string memchrAll = "Baseline/MemchrNames/" + size;
        const std::string memchrFirst = "Baseline/MemchrFirstName/" + size;
        benchmark::RegisterBenchmark(memchrAll.c_str(), MemchrNames, n, n);
        benchmark::RegisterBenchmark(memchrFirst.c_str(), MemchrNames, n, std::size_t{1});
        pairs.push_back({search("HitFirst", Query::HitFirst), memchrFirst, 0});
        pairs.push_back({search("HitLast", Query::HitLast), memchrAll, 0});
        pairs.push_back({search("NotFound", Query::NotFound), memchrAll, n == 100'000 ? 3.0 : 0});

        const std::string load = "Load/" + size;
        const std::string loadEmpty = "LoadIntoEmpty/" + size;
        const std::string read = "Baseline/PlainRead/" + size;
        const std::string readWarm = "Baseline/PlainReadWarmBuffer/" + size;
        const std::string readScan = "Baseline/ReadThenScanOnce/" + size;
        const std::string readKeep = "Baseline/PlainReadKeepingPrevious/" + size;
        benchmark::RegisterBenchmark(load.c_str(), Load, n)->UseRealTime();
        benchmark::RegisterBenchmark(loadEmpty.c_str(), LoadIntoEmpty, n)->UseRealTime();
        auto plainRead = [&](const std::string& name, Memory memory, AfterRead after) {
            benchmark::RegisterBenchmark(name.c_str(), PlainRead, n, memory, after)->UseRealTime();
        };
        plainRead(read, Memory::Fresh, AfterRead::Nothing);
        plainRead(readWarm, Memory::Reused, AfterRead::Nothing);
        plainRead(readKeep, Memory::KeepPrevious, AfterRead::Nothing);
        plainRead(readScan, Memory::Fresh, AfterRead::ScanOnce);
        pairs.push_back({load, read, 2.0});
        pairs.push_back({load, readWarm, 0});
        pairs.push_back({load, readKeep, 0});
        pairs.push_back({loadEmpty, read, 0});
        pairs.push_back({load, readScan, 0});
        pairs.push_back({readScan, read, 0});

        const std::string save = "Save/" + size;
        const std::string write = "Baseline/PlainWriteFsync/" + size;
        benchmark::RegisterBenchmark(save.c_str(), Save, n)->UseRealTime();
        benchmark::RegisterBenchmark(write.c_str(), PlainWrite, n)->UseRealTime();
        pairs.push_back({save, write, 2.0});

        const std::string checkSettled = "Check/Settled/" + size;
        const std::string checkJustSaved = "Check/JustSaved/" + size;
        const std::string commit = "Commit/" + size;
        benchmark::RegisterBenchmark(checkSettled.c_str(), CheckSettled, n)->UseRealTime();
        benchmark::RegisterBenchmark(checkJustSaved.c_str(), CheckJustSaved, n)->UseRealTime();
        benchmark::RegisterBenchmark(commit.c_str(), Commit, n)->UseRealTime();
        pairs.push_back({commit, save, 0});
        pairs.push_back({checkJustSaved, read, 0});
    }
    for (const std::size_t n : {std::size_t{1'000}, std::size_t{100'000}, std::size_t{1'000'000}}) {
        const std::string size = std::to_string(n);
        const std::string names = "Scan/Names/" + size;
        const std::string loaded = "Scan/Loaded/" + size;
        const std::string lines = "Scan/Lines/" + size;
        const std::string pack = "Pack/" + size;
        benchmark::RegisterBenchmark(names.c_str(), Scan, n, Over::Packed);
        benchmark::RegisterBenchmark(loaded.c_str(), Scan, n, Over::Loaded);
        benchmark::RegisterBenchmark(lines.c_str(), Scan, n, Over::Lines);
        benchmark::RegisterBenchmark(pack.c_str(), Pack, n);
        pairs.push_back({names, lines, 0});
        pairs.push_back({loaded, lines, 0});
    }
    return pairs;
}

// Keeps the median of every benchmark in seconds while the console shows them: real time for
// the file benchmarks (waiting for the disk counts), CPU time for the in-memory ones (time spent
// waiting for a core that another program holds does not).
class MedianCollector final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) failed_ = true;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                const double time = run.run_name.time_type == "real_time"
                                        ? run.GetAdjustedRealTime()
                                        : run.GetAdjustedCPUTime();
                medians_[run.run_name.function_name] =
                    time / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::optional<double> Median(const std::string& name) const {
        const auto it = medians_.find(name);
        return it == medians_.end() ? std::nullopt : std::optional<double>(it->second);
    }
    bool failed() const { return failed_; }

private:
    std::map<std::string, double> medians_;
    bool failed_ = false;
};

std::string Human(double seconds) {
    char text[32];
    if (seconds < 1e-6)
        std::snprintf(text, sizeof text, "%.0f ns", seconds * 1e9);
    else if (seconds < 1e-3)
        std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    else
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    return text;
}

// Returns false when a target was missed.
bool PrintRatios(const MedianCollector& medians, const std::vector<Pair>& pairs) {
    bool allMet = true;
    std::printf("\nMedians and ratios, ours / baseline (search: CPU time; files: real time):\n");
    std::printf("%-32s %11s   %-40s %11s %7s  %s\n", "ours", "median", "baseline", "median",
                "ratio", "target");
    for (const auto& p : pairs) {
        const auto ours = medians.Median(p.ours);
        const auto base = medians.Median(p.baseline);
        if (!ours || !base) continue;  // filtered out
        const double ratio = *ours / *base;
        std::string target = "-";
        if (p.target > 0) {
            const bool met = ratio <= p.target;
            allMet = allMet && met;
            char text[32];
            std::snprintf(text, sizeof text, "<= %.1f %s", p.target, met ? "met" : "MISSED");
            target = text;
        }
        std::printf("%-32s %11s   %-40s %11s %7.2f  %s\n", p.ours.c_str(), Human(*ours).c_str(),
                    p.baseline.c_str(), Human(*base).c_str(), ratio, target.c_str());
    }
    return allMet;
}

}  // namespace
}  // namespace trevalo::bench

int main(int argc, char** argv) {
    using namespace trevalo::bench;
    // Medians over repetitions unless told otherwise; later arguments win over these. The
    // repetitions of all benchmarks run in random order, so that a slow spell of a shared
    // machine does not fall on one benchmark and its baseline only.
    std::vector<char*> args{argv[0]};
    std::string reps = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(reps.data());
    args.push_back(aggregates.data());
    args.push_back(interleave.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);

    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

    int status = 0;
    try {
        const auto pairs = RegisterAll();
        MedianCollector reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const bool met = PrintRatios(reporter, pairs);
        if (reporter.failed()) status = 1;
        if (!met) std::printf("\nSome targets were missed.\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "store_bench: %s\n", e.what());
        status = 1;
    }
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(WorkDir(), ec);
    return status;
}
