// Reading and writing "list.link". Errors carry the user-visible text with the full path and the
// system's reason.
#include "LinkFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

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

// Splits bytes that arrive in pieces into lines by the rules of LinkFile::SplitLines; a line, and
// the CR LF that ends it, may be cut across pieces. The next CR and LF are found with memchr and
// remembered, so lone CRs or LFs never make the search for the other one run over the same bytes
// again.
class LineSplitter final {
public:
    // `last`: no piece follows, so what remains after the last line end is the last line.
    template <typename Take>
    void Feed(std::string_view piece, Take&& take, bool last = false) {
        if (afterCr_ && !piece.empty()) {
            if (piece.front() == '\n') piece.remove_prefix(1);
            afterCr_ = false;
        }
        const std::size_t size = piece.size();
        auto next = [&](char c, std::size_t from) {
            const void* hit = std::memchr(piece.data() + from, c, size - from);
            return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - piece.data())
                       : size;
        };
        std::size_t start = 0;
        std::size_t cr = next('\r', 0);
        std::size_t lf = next('\n', 0);
        while (start < size) {
            if (cr < start) cr = next('\r', start);
            if (lf < start) lf = next('\n', start);
            const std::size_t end = std::min(cr, lf);
            if (end == size && !last) {  // the line goes on in the next piece
                partial_.append(piece.substr(start));
                return;
            }
            if (partial_.empty()) {
                take(piece.substr(start, end - start));
            } else {
                partial_.append(piece.substr(start, end - start));
                take(std::string_view(partial_));
                partial_.clear();
            }
            if (end == cr && end + 1 == size && !last) {  // its LF, if any, starts the next piece
                afterCr_ = true;
                return;
            }
            start = (end == cr && end + 1 == lf) ? end + 2 : end + 1;
        }
    }

    // A last line without a line end.
    template <typename Take>
    void Finish(Take&& take) {
        if (!partial_.empty()) take(std::string_view(partial_));
        partial_.clear();
        afterCr_ = false;
    }

private:
    std::string partial_;
    bool afterCr_ = false;
};

template <typename Take>
void ForEachLine(std::string_view bytes, Take&& take) {
    LineSplitter().Feed(bytes, take, true);
}

// Makes `list` hold `lines`, reusing the strings it already has: reloading an unchanged list
// allocates nothing, where building new strings and freeing the old ones took most of a load.
// Everything that can throw happens before `list` is touched, so a failure leaves it as it was.
void ReplaceItems(EntryList& list, const std::vector<std::string_view>& lines) {
    const std::size_t count = lines.size();
    const std::size_t kept = std::min(count, list.size());
    std::vector<std::string> made;  // for reused slots too small to hold their line, then new ones
    made.reserve(count - kept);
    for (std::size_t i = 0; i < count; ++i)
        if (i >= kept || list[i].capacity() < lines[i].size()) made.emplace_back(lines[i]);
    list.reserve(count);

    auto next = made.begin();
    for (std::size_t i = 0; i < kept; ++i) {
        if (list[i].capacity() < lines[i].size())
            list[i].swap(*next++);
        else
            list[i].assign(lines[i]);  // fits: no allocation
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
    for (; next != made.end(); ++next) list.push_back(std::move(*next));  // capacity reserved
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

    if (list.empty()) {
        // Nothing to reuse: the lines are built as the file streams through a small buffer, and
        // the list is only touched once all of it was read. At start-up this spares the memory
        // (and, on a fresh heap, the page faults) of a second copy of the whole file.
        constexpr std::size_t kPiece = 64 * 1024;
        const auto piece = std::make_unique_for_overwrite<char[]>(kPiece);
        EntryList lines;
        auto take = [&lines](std::string_view line) { lines.emplace_back(line); };
        LineSplitter splitter;
        while (file) {
            file.read(piece.get(), static_cast<std::streamsize>(kPiece));
            splitter.Feed({piece.get(), static_cast<std::size_t>(file.gcount())}, take);
        }
        if (file.bad()) Fail("Cannot open file", path_, ErrnoReason());
        splitter.Finish(take);
        list.swap(lines);
        return;
    }

    // Reusing the list's strings overwrites them, so the whole file is read before the list is
    // touched. The size is only a hint (the file may change meanwhile); one spare byte lets a
    // file of the expected size end in a single read.
    std::error_code ec;
    const auto hint = std::filesystem::file_size(path_, ec);
    std::size_t capacity = (ec ? 0 : static_cast<std::size_t>(hint)) + 1;
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t size = 0;
    for (;;) {
        file.read(bytes.get() + size, static_cast<std::streamsize>(capacity - size));
        size += static_cast<std::size_t>(file.gcount());
        if (!file) break;
        auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
        std::memcpy(larger.get(), bytes.get(), size);
        bytes = std::move(larger);
        capacity *= 2;
    }
    if (file.bad()) Fail("Cannot open file", path_, ErrnoReason());

    std::vector<std::string_view> lines;
    lines.reserve(list.size());
    ForEachLine({bytes.get(), size}, [&](std::string_view line) { lines.push_back(line); });
    ReplaceItems(list, lines);
}

void LinkFile::Save(const EntryList& list) const {
    try {
        platform::ReplaceFileAtomically(path_, JoinLines(list));
    } catch (const std::system_error& e) {
        Fail("Cannot create file", path_, e.code().message());
    }
}

EntryList LinkFile::SplitLines(std::string_view bytes) {
    EntryList lines;
    ForEachLine(bytes, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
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
