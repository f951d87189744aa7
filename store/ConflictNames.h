// The names sync engines give the losing version of a file that two machines changed at once.
#pragma once

#include <string_view>

namespace trevalo::store {

// Whether `name` is a conflict copy of `original` ("list.link") as Syncthing
// ("list.sync-conflict-20240102-030405-ABCDEFG.link"), Dropbox ("list (Ann's conflicted copy
// 2024-01-02).link"), Nextcloud ("list (conflicted copy 2024-01-02 030405).link", older
// "list_conflict-20240102-030405.link") and OneDrive ("list-DESKTOP-1A2B3C.link", the machine's
// name in capitals) name it.
bool IsConflictCopyName(std::string_view name, std::string_view original);

}  // namespace trevalo::store
