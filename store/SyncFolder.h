// What lies beside a list.link that a sync engine keeps: the hidden folder of the machines' state
// files, and the engines' conflict copies of the list and of those states.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EntryList.h"
#include "ListState.h"
#include "platform/FileAccess.h"

namespace trevalo::store {

class SyncFolder final {
public:
    static constexpr const char* kStateFolder = ".trevalo";

    // `list` is the list file's path; `machine` names this machine's state file.
    SyncFolder(std::filesystem::path list, std::string machine);

    // Whether a sync engine keeps the list's folder: it has the state folder already, Syncthing's
    // ".stfolder" marks it or a folder above it, or an engine has left a conflict copy of the
    // list beside it. Elsewhere nothing is ever written beside the list.
    bool Kept() const;
    // Its parts: the state folder is there; ".stfolder" marks the folder or one above it; a
    // conflict copy of the list lies beside it.
    bool HasStateFolder() const;
    bool Marked() const;
    bool HasConflictCopy() const;

    struct Contents {
        std::optional<ListState> own;
        std::vector<ListState> others;  // other machines' states and conflict copies of states
        std::vector<EntryList> listCopies;
        // The conflict copies read, to remove once their content is saved.
        std::vector<std::filesystem::path> copies;
        std::vector<std::uint64_t> renderings;  // of every state
    };
    // Files that cannot be read or parsed are left out (and left alone).
    Contents Read(std::uint64_t maxSize) const;

    // Replaces this machine's state file atomically, creating the state folder when needed.
    void WriteOwn(const ListState& state) const;
    static void Remove(const std::vector<std::filesystem::path>& copies);

    // The names and identities of the files that the list is rebuilt from, to tell whether any
    // has changed.
    using Look = std::vector<std::pair<std::string, platform::FileIdentity>>;
    Look LookNow() const;

private:
    std::filesystem::path Folder() const;
    std::filesystem::path OwnPath() const;

    std::filesystem::path list_;
    std::string machine_;
};

}  // namespace trevalo::store
