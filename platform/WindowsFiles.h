// What the Windows file code of platform/ shares: errors as std::system_error with the system's
// own text in UTF-8, and a file's identity from its handle.
#pragma once

#include <system_error>

#include "FileAccess.h"

namespace trevalo::platform {

// The standard library's system_category gives the text in the ANSI code page; this one gives it
// in UTF-8, like the rest of the program's messages.
const std::error_category& WindowsCategory();

[[noreturn]] void ThrowWindowsError(unsigned long code);
[[noreturn]] void ThrowLastWindowsError();

// Of the file open as `handle` (a HANDLE); throws std::system_error.
FileIdentity IdentityOfHandle(void* handle);

}  // namespace trevalo::platform
