// Reading and writing "list.link". Errors carry the user-visible text with the full path and the
// system's reason.
#include "LinkFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "LineSplit.h"
#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"

namespace trevalo::store {
namespace {

// UTF-8 on every system, like the rest of the message.
std::string FullPath(const std::filesystem::path& path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    const std::u8string text = (ec ? path : absolute).u8string();
    return std::string(text.begin(), text.end());
}

// The system's reason as a sentence part: without a final full stop.
std::string Reason(const std::string& message) {
    std::string reason = message;
    while (!reason.empty() &&
           (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    if (!reason.empty() && reason.back() == '.') reason.pop_back();
    return reason;
}

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path,
                       const std::string& why) {
    throw LinkFileError(std::string(what) + " \"" + FullPath(path) + "\". " + Reason(why));
}

// Below this size a second thread costs more than it saves.
constexpr std::size_t kSplitAlongsideFrom = std::size_t{2} << 20;
constexpr std::size_t kPiece = std::size_t{256} << 10;

// The next value of `progress` after `seen`. While the file comes from the system's cache the next
// piece arrives within microseconds, far sooner than a sleeping thread is woken, so this looks
// again and again for a while before it sleeps (a file on a slow disk or network).
std::size_t NextProgress(const std::atomic<std::size_t>& progress, std::size_t seen) {
    using Clock = std::chrono::steady_clock;
    const auto sleepAfter = Clock::now() + std::chrono::microseconds(200);
    for (unsigned round = 1;; ++round) {
        const std::size_t now = progress.load(std::memory_order_acquire);
        if (now != seen) return now;
        if (round % 64 == 0 && Clock::now() > sleepAfter) break;
    }
    progress.wait(seen, std::memory_order_acquire);
    return progress.load(std::memory_order_acquire);
}

// Reads into `buffer` until it is full or the file ends; returns how much was read. A large file
// is read piece by piece while a second thread splits the lines that have arrived, so that the
// split costs hardly more than the read.
std::size_t ReadSplitting(platform::InputFile& file, char* buffer, std::size_t capacity,
                          LineSplitter& splitter) {
    if (capacity < kSplitAlongsideFrom) return file.Read(buffer, capacity);

    // How much has arrived; the top bit says the reading is over.
    constexpr std::size_t kOver = ~(~std::size_t{0} >> 1);
    std::atomic<std::size_t> progress{0};
    std::exception_ptr splitError;
    std::jthread splitting;
    try {
        splitting = std::jthread([&] {
            try {
                for (std::size_t seen = 0; !(seen & kOver);) {
                    seen = NextProgress(progress, seen);
                    if (!(seen & kOver)) splitter.Take({buffer, seen});
                }
            } catch (...) {
                splitError = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        return file.Read(buffer, capacity);  // no thread to be had: Finish splits it all
    }

    std::size_t size = 0;
    const auto over = [&] {
        progress.store(size | kOver, std::memory_order_release);
        progress.notify_one();
        splitting.join();
    };
    try {
        while (size < capacity) {
            const std::size_t piece = std::min(kPiece, capacity - size);
            const std::size_t got = file.Read(buffer + size, piece);
            size += got;
            if (got < piece) break;
            progress.store(size, std::memory_order_release);
            progress.notify_one();
        }
    } catch (...) {
        over();
        throw;
    }
    over();
    if (splitError) std::rethrow_exception(splitError);
    return size;
}

std::string TooLarge(std::uint64_t limit) {
    constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
    return "File too large (more than " +
           (limit % MiB == 0 ? std::to_string(limit / MiB) + " MiB"
                             : std::to_string(limit) + " bytes") +
           ")";
}

}  // namespace

LinkFile::LinkFile(std::filesystem::path path, std::uint64_t maxSize)
    : path_(std::move(path)), maxSize_(maxSize) {}

void LinkFile::EnsureExists() const {
    try {
        platform::CreateUnlessPresent(path_);
    } catch (const std::system_error& e) {
        Fail("Cannot create file", path_, e.code().message());
    }
}

void LinkFile::Load(EntryList& list) const {
    try {
        platform::InputFile file(path_);
        const platform::FileIdentity identity = file.Identity();
        if (identity.size > maxSize_) Fail("Cannot open file", path_, TooLarge(maxSize_));

        // The size is only a hint (the file may change meanwhile); one spare byte lets a file of
        // the expected size end in a single read.
        std::size_t capacity = static_cast<std::size_t>(identity.size) + 1;
        auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
        // A reload usually finds as many lines as the list already has.
        LineSplitter splitter(list.size());
        std::size_t size = ReadSplitting(file, bytes.get(), capacity, splitter);
        while (size == capacity) {  // the file has grown since its size was taken
            if (size > maxSize_) Fail("Cannot open file", path_, TooLarge(maxSize_));
            const std::size_t larger = static_cast<std::size_t>(
                std::min<std::uint64_t>(std::uint64_t{capacity} * 2, maxSize_ + 1));
            auto grown = std::make_unique_for_overwrite<char[]>(larger);
            std::memcpy(grown.get(), bytes.get(), size);
            bytes = std::move(grown);
            capacity = larger;
            splitter.Restart();  // its lines pointed into the old buffer
            size += file.Read(bytes.get() + size, capacity - size);
        }

        auto lines = splitter.Finish({bytes.get(), size});
        list = EntryList(std::move(bytes), std::move(lines));
    } catch (const std::system_error& e) {
        Fail("Cannot open file", path_, e.code().message());
    }
}

void LinkFile::Save(const EntryList& list) const {
    try {
        platform::ReplaceFileAtomically(path_, JoinLines(list));
    } catch (const std::system_error& e) {
        Fail("Cannot create file", path_, e.code().message());
    }
}

EntryList LinkFile::SplitLines(std::string_view bytes) {
    auto copy = std::make_unique_for_overwrite<char[]>(bytes.size());
    if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
    auto lines = SplitLineViews({copy.get(), bytes.size()});
    return EntryList(std::move(copy), std::move(lines));
}

std::string LinkFile::JoinLines(const EntryList& list) {
    std::size_t size = 0;
    for (const auto& line : list) size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const auto& line : list) bytes.append(line).append("\r\n");
    return bytes;
}

}  // namespace trevalo::store
