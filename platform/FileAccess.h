// Reading a file without being stalled by what its name turns out to be, and telling whether a
// file is still the one that was read or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace trevalo::platform {

// Which file and which version of it, as the file system tells. Equal identities mean equal
// content unless the file was written again within the file system's time resolution.
struct FileIdentity {
    std::uint64_t device = 0;  // device, or the volume's serial number
    std::uint64_t file = 0;    // inode, or file index
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // last write, ns since 1970
    std::int64_t changed = 0;   // last change of content or attributes, ns since 1970

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A regular file open for reading; others may read it meanwhile. Opening never waits (a named
// pipe without a writer, a device) and refuses anything that is not a regular file with
// std::system_error whose message says what it is. All failures are std::system_error with the
// OS's reason.
class InputFile final {
public:
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Of the open file, taken when it was opened.
    const FileIdentity& Identity() const { return identity_; }

    // Reads up to `size` bytes; fewer only at the file's end.
    std::size_t Read(char* buffer, std::size_t size);

private:
    std::intptr_t handle_;
    FileIdentity identity_;
};

// What `path` names now, links followed; nothing when there is no such file or the name is not a
// regular file. Other failures (the folder cannot be searched) throw std::system_error.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// Creates `path` empty when nothing has that name. An existing regular file is opened for writing
// and closed again, unchanged, so that one that cannot be written is reported; a pipe or device
// of that name is left alone without being opened. Failures throw std::system_error.
void CreateUnlessPresent(const std::filesystem::path& path);

}  // namespace trevalo::platform
