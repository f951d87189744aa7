// Crash-safe replacement of a whole file's content.
#pragma once

#include <filesystem>
#include <string_view>

namespace trevalo::platform {

// Writes `data` to a new temporary file beside `path`, flushes it to disk and then gives it
// `path`'s name in one atomic step. On any failure `path` is left exactly as it was, the
// temporary file is removed and std::system_error is thrown with the OS's reason.
void ReplaceFileAtomically(const std::filesystem::path& path, std::string_view data);

}  // namespace trevalo::platform
