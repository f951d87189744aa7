// What the POSIX file code of platform/ shares: a file's identity from what stat reports, and
// the system's error numbers thrown as exceptions.
#pragma once

#include <sys/stat.h>

#include <system_error>

#include "FileAccess.h"

namespace trevalo::platform {

FileIdentity IdentityOfStat(const struct stat& st);

[[noreturn]] inline void ThrowErrno(int error) {
    throw std::system_error(error, std::generic_category());
}

}  // namespace trevalo::platform
