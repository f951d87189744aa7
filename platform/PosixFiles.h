// What the POSIX file code of platform/ shares: a file's identity from what stat reports.
#pragma once

#include <sys/stat.h>

#include "FileAccess.h"

namespace trevalo::platform {

FileIdentity IdentityOfStat(const struct stat& st);

}  // namespace trevalo::platform
