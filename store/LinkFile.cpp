// Reading and writing "list.link". Errors carry the user-visible text with the full path and the
// system's reason.
#include "LinkFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/AtomicFile.h"

namespace trevalo::store {
namespace {

std::string FullPath(const std::filesystem::path& path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    return (ec ? path : absolute).string();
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
    // Read the whole file in one go; the size is only a hint (the file may grow meanwhile).
    std::string bytes;
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(path_, ec); !ec) bytes.resize(size);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    if (file) bytes.append(std::istreambuf_iterator<char>(file), {});
    if (file.bad()) Fail("Cannot open file", path_, ErrnoReason());
    list = SplitLines(bytes);
}

void LinkFile::Save(const EntryList& list) const {
    try {
        platform::ReplaceFileAtomically(path_, JoinLines(list));
    } catch (const std::system_error& e) {
        Fail("Cannot create file", path_, e.code().message());
    }
}

EntryList LinkFile::SplitLines(std::string_view bytes) {
    const std::size_t size = bytes.size();
    // The next CR and LF are found with memchr and remembered, so lone CRs or LFs never make the
    // search for the other one run over the same bytes again.
    auto next = [&](char c, std::size_t from) {
        const void* hit = std::memchr(bytes.data() + from, c, size - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data()) : size;
    };
    EntryList lines;
    std::size_t start = 0;
    std::size_t cr = next('\r', 0);
    std::size_t lf = next('\n', 0);
    while (start < size) {
        if (cr < start) cr = next('\r', start);
        if (lf < start) lf = next('\n', start);
        const std::size_t end = std::min(cr, lf);
        lines.emplace_back(bytes.substr(start, end - start));
        start = (end == cr && end + 1 == lf) ? end + 2 : end + 1;
    }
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
