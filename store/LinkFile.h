// The link file: the user's links, one entry line each, in "list.link" in the working directory.
#pragma once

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
    explicit LinkFile(std::filesystem::path path = "list.link");

    const std::filesystem::path& path() const { return path_; }

    // Creates the file empty when it is missing; an existing file is not touched.
    void EnsureExists() const;

    // Replaces `list` with the file's lines; on failure `list` keeps its items.
    void Load(EntryList& list) const;

    // Replaces the file's content with `list`, each line followed by CR LF. The new content
    // takes the file's place atomically: on failure the old file stays as it was.
    void Save(const EntryList& list) const;

    // The two halves of Load and Save without the file: line ends CR LF, lone CR or lone LF;
    // no extra empty line for a final line end; zero bytes are ordinary bytes.
    static EntryList SplitLines(std::string_view bytes);
    static std::string JoinLines(const EntryList& list);

private:
    std::filesystem::path path_;
};

}  // namespace trevalo::store
