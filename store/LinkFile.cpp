// Reading and writing "list.link". Errors carry the user-visible text with the full path and the
// system's reason.
#include "LinkFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <system_error>
#include <thread>

#include "LineSplit.h"
#include "platform/AtomicFile.h"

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

std::string ErrnoReason() {
    return errno != 0 ? std::generic_category().message(errno) : std::string("Unknown error");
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

std::size_t ReadAtOnce(std::istream& file, char* buffer, std::size_t capacity) {
    file.read(buffer, static_cast<std::streamsize>(capacity));
    return static_cast<std::size_t>(file.gcount());
}

// Reads into `buffer` until it is full or the file ends; returns how much was read. A large file
// is read piece by piece while a second thread splits the lines that have arrived, so that the
// split costs hardly more than the read. A read error is left in `file` and errno.
std::size_t ReadSplitting(std::istream& file, char* buffer, std::size_t capacity,
                          LineSplitter& splitter) {
    if (capacity < kSplitAlongsideFrom) return ReadAtOnce(file, buffer, capacity);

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
        return ReadAtOnce(file, buffer, capacity);  // no thread to be had: Finish splits it all
    }

    std::size_t size = 0;
    while (size < capacity) {
        file.read(buffer + size, static_cast<std::streamsize>(std::min(kPiece, capacity - size)));
        size += static_cast<std::size_t>(file.gcount());
        if (!file) break;
        progress.store(size, std::memory_order_release);
        progress.notify_one();
    }
    progress.store(size | kOver, std::memory_order_release);
    progress.notify_one();
    splitting.join();
    if (splitError) std::rethrow_exception(splitError);
    return size;
}

}  // namespace

LinkFile::LinkFile(std::filesystem::path path) : path_(std::move(path)) {}

void LinkFile::EnsureExists() const {
    // Appending creates a missing file and leaves an existing one as it is.
    errno = 0;
    std::ofstream file(path_, std::ios::binary | std::ios::app);
    if (!file) Fail("Cannot create file", path_, ErrnoReason());
    file.close();
    if (file.fail()) Fail("Cannot create file", path_, ErrnoReason());
}

void LinkFile::Load(EntryList& list) const {
    errno = 0;
    std::ifstream file(path_, std::ios::binary);
    if (!file) Fail("Cannot open file", path_, ErrnoReason());

    // The size is only a hint (the file may change meanwhile); one spare byte lets a file of the
    // expected size end in a single read.
    std::error_code ec;
    const auto hint = std::filesystem::file_size(path_, ec);
    std::size_t capacity = (ec ? 0 : static_cast<std::size_t>(hint)) + 1;
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    // A reload usually finds as many lines as the list already has.
    LineSplitter splitter(list.size());
    std::size_t size = ReadSplitting(file, bytes.get(), capacity, splitter);
    while (file) {  // the file has grown since its size was taken
        auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
        std::memcpy(larger.get(), bytes.get(), size);
        bytes = std::move(larger);
        capacity *= 2;
        splitter.Restart();  // its lines pointed into the old buffer
        file.read(bytes.get() + size, static_cast<std::streamsize>(capacity - size));
        size += static_cast<std::size_t>(file.gcount());
    }
    if (file.bad()) Fail("Cannot open file", path_, ErrnoReason());

    auto lines = splitter.Finish({bytes.get(), size});
    list = EntryList(std::move(bytes), std::move(lines));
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
