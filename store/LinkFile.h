// The link file: the user's links, one entry line each, in "list.link" in the working directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "EntryList.h"

namespace trevalo::store {

// Raised for every failure to read or write the file; the message is shown to the user as is.
class LinkFileError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LinkFile final {
public:
    // Far above any real list (1.8 million links of 140 bytes), far below what would exhaust
    // memory: a file is held once while it is loaded and once more while a change is saved.
    static constexpr std::uint64_t kMaxSize = std::uint64_t{256} << 20;

    explicit LinkFile(std::filesystem::path path = "list.link", std::uint64_t maxSize = kMaxSize);

    const std::filesystem::path& path() const { return path_; }

    // Creates the file empty when nothing has its name; an existing file, or a pipe or device of
    // that name, is not touched.
    void EnsureExists() const;

    // Replaces `list` with the file's lines; on failure `list` keeps its items. Refuses anything
    // that is not a regular file, and a file larger than the size limit (also one that grows past
    // it while it is read).
    void Load(EntryList& list) const;

    // Replaces the file's content with `list`, each line followed by CR LF. The new content
    // takes the file's place atomically: on failure the old file stays as it was. Whatever had
    // the name before (also a pipe or a device, or a link to one) is replaced by a regular file.
    void Save(const EntryList& list) const;

    // The two halves of Load and Save without the file: line ends CR LF, lone CR or lone LF;
    // no extra empty line for a final line end; zero bytes are ordinary bytes.
    static EntryList SplitLines(std::string_view bytes);
    static std::string JoinLines(const EntryList& list);

private:
    std::filesystem::path path_;
    std::uint64_t maxSize_;
};

}  // namespace trevalo::store
