// The kinds of things a file name can stand for besides a regular file, as an error that says
// which one was found.
#pragma once

#include <system_error>

namespace trevalo::platform {

enum class FileKind { NamedPipe = 1, CharacterDevice, BlockDevice, Socket, Other };

// An error whose message says that the name stands for `kind`, not for a regular file.
std::system_error NotARegularFile(FileKind kind);

// An error whose message says that the folder a name was looked up in has been deleted (a
// working folder removed under the program): not that the file is missing.
std::system_error FolderDeleted();

}  // namespace trevalo::platform
