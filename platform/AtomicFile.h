// Crash-safe replacement of a whole file's content.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "FileAccess.h"

namespace trevalo::platform {

// Takes each piece of a file's new content, in order.
using WritePiece = std::function<void(std::string_view)>;
// Hands the whole new content to its argument, piece by piece.
using Content = std::function<void(const WritePiece&)>;

// Writes `content` to a new temporary file beside `path`, flushes it to disk and then gives it
// `path`'s name in one atomic step. On any failure `path` is left exactly as it was, the
// temporary file is removed and std::system_error is thrown with the OS's reason.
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

}  // namespace trevalo::platform
