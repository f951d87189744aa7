// The link file: the user's links, one entry line each, in "list.link" in the working directory.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "EntryList.h"
#include "platform/FileAccess.h"

namespace trevalo::store {

// Raised for every failure to read or write the file: what failed, with its particulars, for the
// windows to word; what() is an English description for logs and tools.
class LinkFileError : public std::runtime_error {
public:
    enum class Kind {
        CannotOpen,        // reading the file `subject` failed for `reason`
        CannotCreate,      // writing the file `subject` failed for `reason`
        FolderRefused,     // no file can be made in the folder `subject`, for `reason`
        ListChanged,       // see ListChangedError
        IndexOutOfBounds,  // a change named the entry `subject`, which the list does not have
    };

    // `subject` and `reason` in UTF-8; `reason` without a final full stop.
    LinkFileError(Kind kind, std::string subject, std::string reason = {});

    Kind kind() const { return kind_; }
    const std::string& subject() const { return subject_; }
    const std::string& reason() const { return reason_; }

private:
    Kind kind_;
    std::string subject_;
    std::string reason_;
};

// Raised when another program changed the file so that the user's change no longer applies: the
// list has been re-read and nothing was written.
class ListChangedError final : public LinkFileError {
public:
    ListChangedError();
};

// The one change a user action makes to the list. An erased or replaced entry is named by its
// index and, when the list may have been read again since the user chose it, by its line.
struct Change {
    enum class Kind { None, Append, Erase, Replace, Insert, AppendAll };

    static Change None() { return {}; }
    static Change Append(std::string_view line) {
        return {Kind::Append, 0, std::string(line), {}, {}};
    }
    static Change Erase(std::size_t index, std::string_view was = {}) {
        return {Kind::Erase, index, {}, std::string(was), {}};
    }
    static Change Replace(std::size_t index, std::string_view line, std::string_view was = {}) {
        return {Kind::Replace, index, std::string(line), std::string(was), {}};
    }
    // Puts `line` at `index` (at most the list's end; also in a list that another program has
    // shortened meanwhile).
    static Change Insert(std::size_t index, std::string_view line) {
        return {Kind::Insert, index, std::string(line), {}, {}};
    }
    // Appends all `lines`, in order, in one save.
    static Change AppendAll(std::vector<std::string> lines) {
        return {Kind::AppendAll, 0, {}, {}, std::move(lines)};
    }

    Kind kind = Kind::None;
    std::size_t index = 0;
    std::string line;
    // The entry's line as the user saw it; empty: the list's line at `index`.
    std::string was;
    std::vector<std::string> lines;  // AppendAll
};

class LinkFile final {
public:
    // Far above any real list (1.8 million links of 140 bytes), far below what would exhaust
    // memory: a file is held once as loaded, and two or three times over for a moment while a
    // change is saved (the new content, and the file as another program left it).
    static constexpr std::uint64_t kMaxSize = std::uint64_t{256} << 20;

    // How long a list.link that no machine's state explains is left as it is, from the last
    // change to it or its name on this machine, before it counts as edited by hand (an engine
    // may deliver a machine's list before that machine's state). One carried here keeps its lines
    // after that but deletes none.
    static constexpr std::int64_t kSettleSeconds = 10;
    // A list.link whose modification time is this much older than its status change was put in
    // place keeping another's time (an engine's delivery, a copy that keeps times): it is never
    // taken as a hand edit. An editor here renames within moments of its last write; an engine
    // delivers no sooner than its scan delay (Syncthing's least is 1 s) after the sender's.
    static constexpr std::int64_t kCarriedNs = 1'000'000'000;

    // `machine` names this machine's state file in a folder that a sync engine keeps (see
    // MachineId); every process with the same name counts as the same machine.
    explicit LinkFile(std::filesystem::path path = "list.link", std::uint64_t maxSize = kMaxSize,
                      std::string machine = MachineId("local"),
                      std::int64_t settleSeconds = kSettleSeconds);

    // A machine's name for its state file, from something that tells machines apart (a machine
    // id, a host name).
    static std::string MachineId(std::string_view unique);

    const std::filesystem::path& path() const { return path_; }

    // Creates the file empty when nothing has its name; an existing file, or a pipe or device of
    // that name, is not touched. Removes what saves that were killed left beside it.
    void EnsureExists() const;

    // Replaces `list` with the file's lines; on failure `list` keeps its items. Refuses anything
    // that is not a regular file, and a file larger than the size limit (also one that grows past
    // it while it is read). In a folder that a sync engine keeps (see SyncFolder::Kept) the list
    // is what every machine's state holds with the file's hand edits and the engine's conflict
    // copies taken in; list.link and this machine's state are written when they differ from it
    // and the copies removed.
    void Load(EntryList& list);

    // Replaces the file's content with `list`, each line followed by CR LF. The new content
    // takes the file's place atomically: on failure the old file stays as it was. Whatever had
    // the name before (also a pipe or a device, or a link to one) is replaced by a regular file.
    // A file that the user may not write is not saved ("Permission denied"); when no file can be
    // made in its folder, the message names the folder.
    void Save(const EntryList& list);

    // Makes `change` to `list`, which holds what was last loaded or saved here with the user's
    // earlier changes, and saves it, without losing what another program wrote to the file
    // meanwhile. When the file still holds what was loaded or saved, or no longer exists, the
    // list is saved as it is. Otherwise the change is made to the file's current lines (an
    // erased or replaced line is found by its bytes: at its own index, else the first equal
    // line), saved, and `list` becomes the result; when that line is gone, nothing is written,
    // `list` becomes the file's lines and ListChangedError is thrown. Returns whether `list` now
    // differs from the list before the call with `change` made to it. A failed save leaves the
    // change made to `list`, as Save does.
    // In a folder that a sync engine keeps, the change is made to the merged state of every
    // machine instead (see Load); an entry another machine deleted is gone as above. Saves of
    // one folder's list by processes of one machine take turns (platform::SaveLock).
    bool Commit(EntryList& list, const Change& change);

    // Whether the file still holds what was last loaded or saved here; false after a failed load
    // or save, since the list then holds what the file may not. Costs one look at the file's
    // identity; only within a moment of its last write (when the file system's times cannot tell
    // a second write from the first) is the content read and compared. In a synced folder also
    // false when any state or conflict copy changed, or while the list file is settling.
    bool Unchanged();

    // The last load left a list.link that no state explains for up to the settle time: load
    // again after that.
    bool Settling() const { return settling_; }

    // The two halves of Load and Save without the file: line ends CR LF, lone CR or lone LF;
    // no extra empty line for a final line end; zero bytes are ordinary bytes.
    static EntryList SplitLines(std::string_view bytes);
    static std::string JoinLines(const EntryList& list);

private:
    // What the file held when it was last read or written here.
    struct Known {
        platform::FileIdentity identity;
        // Only while the times cannot tell (see Unchanged).
        std::optional<std::uint64_t> fingerprint;
    };
    struct Read {
        EntryList lines;
        platform::FileIdentity identity;
        std::string_view bytes;  // in `lines`' buffer
    };
    enum class Written { Done, ChangedMeanwhile };

    // `expectedLines`: how many lines the file likely has.
    Read ReadFile(std::size_t expectedLines) const;
    bool Kept();
    // `fingerprint` gives the content's fingerprint, asked for only when the times cannot tell.
    void Remember(const platform::FileIdentity& identity, std::int64_t lookedAt,
                  const std::function<std::uint64_t()>& fingerprint);
    bool Matches(const platform::FileIdentity& now);
    Written SaveUnlessChanged(const EntryList& list);
    // Save; when `unlessChanged`, nothing is written if the file is no longer what is known.
    Written Write(const EntryList& list, bool unlessChanged);
    bool Merge(EntryList& list, const Change& change, const std::string& changedLine);
    // One round of the synced load or commit; nothing when list.link changed while it was saved.
    std::optional<bool> SyncRound(EntryList& list, const Change* change,
                                  const std::string& changedLine, bool& missing);
    bool Synced(EntryList& list, const Change* change, const std::string& changedLine);

    std::filesystem::path path_;
    std::uint64_t maxSize_;
    std::string machine_;
    std::int64_t settleSeconds_;
    std::optional<Known> known_;
    // In a synced folder: what its other files looked like after the last load or save.
    std::optional<std::vector<std::pair<std::string, platform::FileIdentity>>> look_;
    bool settling_ = false;
    std::optional<std::chrono::steady_clock::time_point> markerLookedAt_;
    bool marked_ = false;
};

}  // namespace trevalo::store
