// Crash-safe replacement of a whole file's content.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <utility>

#include "FileAccess.h"

namespace trevalo::platform {

// Takes each piece of a file's new content, in order.
using WritePiece = std::function<void(std::string_view)>;
// Hands the whole new content to its argument, piece by piece.
using Content = std::function<void(const WritePiece&)>;

// The folder that is to hold the new file refuses to create one (no permission, a read-only
// disk): nothing can be saved there under any name.
class FolderRefusedError final : public std::system_error {
public:
    FolderRefusedError(std::error_code code, std::filesystem::path folder)
        : std::system_error(code), folder_(std::move(folder)) {}
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// Writes `content` to a new temporary file beside `path`, flushes it to disk and then gives it
// `path`'s name in one atomic step. Every step works in the folder as first looked up: a folder
// on the way swapped meanwhile changes nothing, and another user's symbolic link is not followed
// (ForeignLinkError). On any failure `path` is left exactly as it was, the
// temporary file is removed and std::system_error is thrown with the OS's reason;
// FolderRefusedError when the temporary file cannot be created.
// A file that the user may not write (on POSIX, also one without any write permission bit when
// running as root; on Windows, one marked read-only) is refused with "permission denied" before
// anything is written: replacing it by a rename would need only the folder's permission.
// The new file keeps the old one's permissions, owner and group where the user may set them, and
// its access control list; other names of the old file (hard links) keep the old content.
// `beforeReplace` runs once the new content is on disk, right before it takes the name; an
// exception from it abandons the replacement (the temporary file is removed) and is passed on.
// Returns the identity of the written file as it was before it took the name (a rename may
// change its status change time).
FileIdentity ReplaceFileAtomically(const std::filesystem::path& path, const Content& content,
                                   const std::function<void()>& beforeReplace = {});

// The same for content held in one piece.
inline FileIdentity ReplaceFileAtomically(const std::filesystem::path& path, std::string_view data,
                                          const std::function<void()>& beforeReplace = {}) {
    return ReplaceFileAtomically(path, Content([data](const WritePiece& write) { write(data); }),
                                 beforeReplace);
}

// Removes the temporary files that saves beside `path` left when their process was killed: only
// names of the exact pattern that ReplaceFileAtomically gives them on this computer, only regular
// files (a link is never followed) of the current user, only when no save holds the file open
// (a save keeps its temporary file locked, which any process on any computer sharing the folder
// sees). Nothing else is touched; failures are ignored.
void RemoveLeftoverTemporaries(const std::filesystem::path& path);

}  // namespace trevalo::platform
