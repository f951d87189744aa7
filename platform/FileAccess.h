// Reading a file without being stalled by what its name turns out to be, and telling whether a
// file is still the one that was read or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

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
// OS's reason; ForeignLinkError for another user's link on the way.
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

// A symbolic link on the way to a file belongs to another user, who may point it anywhere at
// any moment: it is not followed with this user's rights. Links of the user and of the system
// administrator are followed.
class ForeignLinkError final : public std::system_error {
public:
    ForeignLinkError(std::filesystem::path link, std::string owner)
        : std::system_error(std::make_error_code(std::errc::permission_denied)),
          link_(std::move(link)),
          owner_(std::move(owner)),
          message_("\"" + link_.string() + "\" is a symbolic link of user " + owner_ +
                   "; links of other users are not followed") {}
    const std::filesystem::path& link() const { return link_; }
    const std::string& owner() const { return owner_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::filesystem::path link_;
    std::string owner_;
    std::string message_;
};

// What `path` names now, links followed; nothing when there is no such file or the name is not a
// regular file. Other failures (the folder cannot be searched) throw std::system_error.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// Creates `path` empty when nothing has that name. An existing regular file is opened for writing
// and closed again, unchanged, so that one that cannot be written is reported; a pipe or device
// of that name is left alone without being opened. Failures throw std::system_error.
void CreateUnlessPresent(const std::filesystem::path& path);

}  // namespace trevalo::platform
