// Reading and writing "list.link". Errors carry the user-visible text with the full path and the
// system's reason.
#include "LinkFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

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

    // A reload usually finds as many lines as the list already has.
    auto lines = SplitLineViews({bytes.get(), size}, list.size());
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
