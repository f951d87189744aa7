// Reading and writing the files beside a synced list.
#include "SyncFolder.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "ConflictNames.h"
#include "LinkFile.h"
#include "platform/AtomicFile.h"

namespace trevalo::store {
namespace {

namespace fs = std::filesystem;

// The buffer is one byte longer than the size the file reported, so a read that leaves room has
// reached the end, while a full buffer means the file grew in the meantime. With 100 bytes
// reported the buffer holds 101; if all 101 fill, it doubles to 202 and reading goes on behind
// them. A file that cannot be opened or read gives nothing instead of an exception.
std::optional<std::string> ReadSmall(const fs::path& path, std::uint64_t maxSize) {
    try {
        platform::InputFile file(path);
        if (file.Identity().size > maxSize) return std::nullopt;
        std::string bytes(static_cast<std::size_t>(file.Identity().size) + 1, '\0');
        std::size_t size = file.Read(bytes.data(), bytes.size());
        while (size == bytes.size()) {
            if (size > maxSize) return std::nullopt;
            bytes.resize(bytes.size() * 2);
            size += file.Read(bytes.data() + size, bytes.size() - size);
        }
        bytes.resize(size);
        return bytes;
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

// Goes through UTF-8, so names compare the same whatever the system's narrow code page is.
std::string NameOf(const fs::path& path) {
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
}

// Exactly 16 lowercase hex digits and ".state", 22 characters. Read takes a state under any other
// name than this or the machine's own for a conflict copy.
bool IsStateName(std::string_view name) {
    return name.size() == 16 + 6 && name.ends_with(".state") &&
           name.substr(0, 16).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Entries of `folder`, names in order, nothing when it cannot be listed.
std::vector<fs::path> Listing(const fs::path& folder) {
    std::vector<fs::path> paths;
    std::error_code ec;
    // A list path without a folder has an empty parent, which the iterator could not open, hence
    // ".". An error midway ends the loop and keeps the paths found so far.
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec))
        paths.push_back(it->path());
    // Directory order is unspecified; sorted, two calls of LookNow over unchanged files list them
    // alike and can be compared.
    std::ranges::sort(paths);
    return paths;
}

}  // namespace

SyncFolder::SyncFolder(fs::path list, std::string machine)
    : list_(std::move(list)), machine_(std::move(machine)) {}

fs::path SyncFolder::Folder() const {
    return list_.parent_path();
}

fs::path SyncFolder::OwnPath() const {
    return Folder() / kStateFolder / (machine_ + ".state");
}

bool SyncFolder::Kept() const {
    return HasStateFolder() || Marked() || HasConflictCopy();
}

bool SyncFolder::HasStateFolder() const {
    std::error_code ec;
    return fs::is_directory((Folder().empty() ? fs::path(".") : Folder()) / kStateFolder, ec);
}

bool SyncFolder::Marked() const {
    std::error_code ec;
    // Made absolute so that the climb can reach the root, and normalized because the parent of
    // "/a/b/.." would otherwise be "/a/b", which is not above it.
    fs::path at = fs::absolute(Folder().empty() ? fs::path(".") : Folder(), ec).lexically_normal();
    if (ec) return false;
    for (;;) {
        if (fs::exists(at / ".stfolder", ec)) return true;
        const fs::path up = at.parent_path();
        // The root is its own parent, which ends the climb.
        if (up == at || up.empty()) return false;
        at = up;
    }
}

bool SyncFolder::HasConflictCopy() const {
    const std::string original = NameOf(list_);
    std::error_code ec;
    for (fs::directory_iterator it(Folder().empty() ? "." : Folder(), ec), end; !ec && it != end;
         it.increment(ec))
        if (IsConflictCopyName(NameOf(it->path()), original)) return true;
    return false;
}

SyncFolder::Contents SyncFolder::Read(std::uint64_t maxSize) const {
    Contents contents;
    const std::string original = NameOf(list_);
    for (const auto& path : Listing(Folder())) {
        if (!IsConflictCopyName(NameOf(path), original)) continue;
        // A copy joins `copies` only once its lines are taken in, so one that could not be read is
        // never handed to Remove.
        if (const auto bytes = ReadSmall(path, maxSize)) {
            contents.listCopies.push_back(LinkFile::SplitLines(*bytes));
            contents.copies.push_back(path);
        }
    }
    for (const auto& path : Listing(Folder() / kStateFolder)) {
        const std::string name = NameOf(path);
        if (!name.ends_with(".state")) continue;  // temporaries, anything else
        const auto bytes = ReadSmall(path, maxSize);
        if (!bytes) continue;
        auto state = ListState::Parse(*bytes);
        if (!state) continue;
        // Gathered from every state, this machine's and conflict copies included, and before the
        // state is moved away below.
        contents.renderings.insert(contents.renderings.end(), state->Renderings().begin(),
                                   state->Renderings().end());
        if (name == machine_ + ".state") {
            contents.own = std::move(state);
            continue;
        }
        // A conflict copy of a state: its machine's state wins, but what it held is kept here.
        if (!IsStateName(name)) contents.copies.push_back(path);
        contents.others.push_back(std::move(*state));
    }
    return contents;
}

void SyncFolder::WriteOwn(const ListState& state) const {
    std::error_code ec;
    // A folder that exists already is no error. Only this one level is created, so the list's own
    // folder must be there.
    fs::create_directory(Folder() / kStateFolder, ec);
    platform::ReplaceFileAtomically(OwnPath(), state.Serialize());
}

void SyncFolder::Remove(const std::vector<fs::path>& copies) {
    for (const auto& path : copies) {
        // Each file has its own error code, so one that cannot be removed does not keep the rest
        // from being tried.
        std::error_code ec;
        fs::remove(path, ec);
    }
}

SyncFolder::Look SyncFolder::LookNow() const {
    Look look;
    const std::string original = NameOf(list_);
    // A file that vanishes after the listing, or whose identity cannot be had, is left out, and
    // its absence then shows as a difference from an earlier look.
    const auto add = [&look](const fs::path& path) {
        try {
            if (const auto identity = platform::IdentityOf(path))
                look.emplace_back(NameOf(path), *identity);
        } catch (const std::system_error&) {
        }
    };
    for (const auto& path : Listing(Folder()))
        if (IsConflictCopyName(NameOf(path), original)) add(path);
    for (const auto& path : Listing(Folder() / kStateFolder))
        if (NameOf(path).ends_with(".state")) add(path);
    return look;
}

}  // namespace trevalo::store
