// Reading and writing "list.link", and knowing whether the file still holds what the list was
// loaded from. Errors carry the full path and the system's reason.
#include "LinkFile.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <system_error>

#include "Fingerprint.h"
#include "LineSplit.h"
#include "ListState.h"
#include "SyncFolder.h"
#include "platform/AtomicFile.h"
#include "platform/SaveLock.h"

namespace trevalo::store {
namespace {

// UTF-8 on every system, like the rest of the message.
std::string FullPath(const std::filesystem::path& path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    const std::u8string text = (ec ? path : absolute).u8string();
    return std::string(text.begin(), text.end());
}

// "/home/user/links" for "." or "links/./", as a user would write it.
std::string FolderPath(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec).lexically_normal();
    if (ec) absolute = folder;
    if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
    return FullPath(absolute);
}

// The system's reason as a sentence part: without a final full stop.
std::string Reason(const std::string& message) {
    std::string reason = message;
    while (!reason.empty() &&
           (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    if (!reason.empty() && reason.back() == '.') reason.pop_back();
    return reason;
}

[[noreturn]] void Fail(LinkFileError::Kind what, const std::filesystem::path& path,
                       const std::string& why) {
    throw LinkFileError(what, FullPath(path), Reason(why));
}

// Inside a catch block: a system error becomes a LinkFileError; anything else goes on as it is.
[[noreturn]] void RethrowAsFileError(LinkFileError::Kind what, const std::filesystem::path& path) {
    try {
        throw;
    } catch (const platform::ForeignLinkError& e) {
        Fail(what, path, e.what());  // names the link and its owner
    } catch (const std::system_error& e) {
        Fail(what, path, e.code().message());
    }
}

std::string Describe(LinkFileError::Kind kind, const std::string& subject,
                     const std::string& reason) {
    switch (kind) {
        case LinkFileError::Kind::CannotOpen:
            return "Cannot open file \"" + subject + "\". " + reason;
        case LinkFileError::Kind::CannotCreate:
            return "Cannot create file \"" + subject + "\". " + reason;
        case LinkFileError::Kind::FolderRefused:
            return "No file can be created in folder \"" + subject + "\". " + reason;
        case LinkFileError::Kind::ListChanged:
            return "The list file was changed by another program; the list was read again";
        case LinkFileError::Kind::IndexOutOfBounds:
            return "List index out of bounds (" + subject + ")";
    }
    return {};
}

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A write this soon after the file's last one may leave its times as they were (coarse kernel
// clocks, 2 s on FAT, a little drift between a network drive's clock and ours).
constexpr std::int64_t kTimesCannotTellWithin = 2'000'000'000;

bool TimesCannotTell(const platform::FileIdentity& identity, std::int64_t lookedAt) {
    return lookedAt - identity.modified < kTimesCannotTellWithin ||
           lookedAt - identity.changed < kTimesCannotTellWithin;
}

std::string TooLarge(std::uint64_t limit) {
    constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
    return "File too large (more than " +
           (limit % MiB == 0 ? std::to_string(limit / MiB) + " MiB"
                             : std::to_string(limit) + " bytes") +
           ")";
}

// Hands `list` as the file holds it (each line followed by CR LF) to `write`, in pieces of one
// small buffer, and returns its fingerprint. Joining the list into one string would take fresh
// memory of the file's size at every save, and the first touch of fresh memory is slow on some
// systems.
std::uint64_t WriteLines(const EntryList& list, const platform::WritePiece& write) {
    constexpr std::size_t kPiece = std::size_t{256} << 10;
    static_assert(kPiece % Fingerprinter::kStripe == 0);
    const auto piece = std::make_unique_for_overwrite<char[]>(kPiece);
    Fingerprinter fingerprinter;
    std::size_t used = 0;
    const auto add = [&](std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t taken = std::min(kPiece - used, bytes.size());
            std::memcpy(piece.get() + used, bytes.data(), taken);
            used += taken;
            bytes.remove_prefix(taken);
            if (used == kPiece) {
                fingerprinter.TakeStripes({piece.get(), kPiece});
                write({piece.get(), kPiece});
                used = 0;
            }
        }
    };
    for (const Line line : list) {
        line.ForEachPiece(add);
        add("\r\n");
    }
    if (used > 0) write({piece.get(), used});
    return fingerprinter.Finish({piece.get(), used});
}

// Thrown from the save's last moment when the file is no longer what the list was loaded from,
// and caught right around the replacement: it never leaves Write.
struct ChangedMeanwhile {};

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Hex16(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

// Where `line`, which stood at `index`, is in `lines` now: at the same index, else the first equal
// line.
std::optional<std::size_t> Find(const EntryList& lines, std::size_t index, std::string_view line) {
    if (index < lines.size() && lines[index] == line) return index;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return i;
    return std::nullopt;
}

void Apply(EntryList& list, const Change& change, std::size_t index) {
    switch (change.kind) {
        case Change::Kind::None:
            break;
        case Change::Kind::Append:
            list.push_back(change.line);
            break;
        case Change::Kind::Erase:
            list.Erase(index);
            break;
        case Change::Kind::Replace:
            list.Replace(index, change.line);
            break;
        case Change::Kind::Insert:
            list.Insert(std::min(index, list.size()), change.line);
            break;
        case Change::Kind::AppendAll:
            for (const std::string& line : change.lines) list.push_back(line);
            break;
    }
}

}  // namespace

LinkFileError::LinkFileError(Kind kind, std::string subject, std::string reason)
    : std::runtime_error(Describe(kind, subject, reason)),
      kind_(kind),
      subject_(std::move(subject)),
      reason_(std::move(reason)) {}

ListChangedError::ListChangedError() : LinkFileError(Kind::ListChanged, {}) {}

LinkFile::LinkFile(std::filesystem::path path, std::uint64_t maxSize, std::string machine,
                   std::int64_t settleSeconds)
    : path_(std::move(path)),
      maxSize_(maxSize),
      machine_(std::move(machine)),
      settleSeconds_(settleSeconds) {}

std::string LinkFile::MachineId(std::string_view unique) {
    return Hex16(Fingerprint(unique));
}

void LinkFile::EnsureExists() const {
    platform::RemoveLeftoverTemporaries(path_);
    try {
        platform::CreateUnlessPresent(path_);
    } catch (const std::system_error&) {
        RethrowAsFileError(LinkFileError::Kind::CannotCreate, path_);
    }
}

bool LinkFile::Kept() {
    const SyncFolder folder(path_, machine_);
    if (folder.HasStateFolder()) return true;
    // The marker in the folders above and a conflict copy beside the list cost a listing of the
    // folder and a lookup per folder above: a reload looks at most every two seconds. A folder
    // newly shared is seen within that moment, or at once when another machine's state arrives.
    const auto now = std::chrono::steady_clock::now();
    if (!markerLookedAt_ || now - *markerLookedAt_ > std::chrono::seconds(2)) {
        marked_ = folder.Marked() || folder.HasConflictCopy();
        markerLookedAt_ = now;
    }
    return marked_;
}

LinkFile::Read LinkFile::ReadFile(std::size_t expectedLines) const {
    platform::InputFile file(path_);
    const platform::FileIdentity identity = file.Identity();
    if (identity.size > maxSize_) Fail(LinkFileError::Kind::CannotOpen, path_, TooLarge(maxSize_));

    // The size is only a hint (the file may change meanwhile); one spare byte lets a file of the
    // expected size end in a single read.
    std::size_t capacity = static_cast<std::size_t>(identity.size) + 1;
    auto bytes = EntryList::AllocateBytes(capacity);
    std::size_t size = file.Read(bytes.get(), capacity);
    while (size == capacity) {  // the file has grown since its size was taken
        if (size > maxSize_) Fail(LinkFileError::Kind::CannotOpen, path_, TooLarge(maxSize_));
        const std::size_t larger = static_cast<std::size_t>(
            std::min<std::uint64_t>(std::uint64_t{capacity} * 2, maxSize_ + 1));
        auto grown = EntryList::AllocateBytes(larger);
        std::memcpy(grown.get(), bytes.get(), size);
        bytes = std::move(grown);
        capacity = larger;
        size += file.Read(bytes.get() + size, capacity - size);
    }
    auto lines = SplitLineViews({bytes.get(), size}, expectedLines);
    const std::string_view view(bytes.get(), size);
    return {EntryList(std::move(bytes), size, lines), identity, view};
}

void LinkFile::Load(EntryList& list) {
    if (Kept()) {
        Synced(list, nullptr, {});
        return;
    }
    look_.reset();
    settling_ = false;
    const std::int64_t lookedAt = NowNs();
    try {
        // A reload usually finds as many lines as the list already has.
        Read read = ReadFile(list.size());
        Remember(read.identity, lookedAt, [&] { return Fingerprint(read.bytes); });
        list = std::move(read.lines);
    } catch (...) {
        // Whatever list the caller keeps, the file is not known to hold it.
        known_.reset();
        RethrowAsFileError(LinkFileError::Kind::CannotOpen, path_);
    }
}

void LinkFile::Save(const EntryList& list) {
    Write(list, false);
}

void LinkFile::Remember(const platform::FileIdentity& identity, std::int64_t lookedAt,
                        const std::function<std::uint64_t()>& fingerprint) {
    known_ = Known{identity, TimesCannotTell(identity, lookedAt)
                                 ? std::optional<std::uint64_t>(fingerprint())
                                 : std::nullopt};
}

bool LinkFile::Matches(const platform::FileIdentity& now) {
    if (!known_) return false;
    if (!known_->fingerprint) return now == known_->identity;
    if (now.size != known_->identity.size) return false;

    // The times cannot tell: the content decides. It is read in pieces that stay in the cache,
    // each fingerprinted as it arrives.
    const std::int64_t lookedAt = NowNs();
    platform::InputFile file(path_);
    const platform::FileIdentity opened = file.Identity();
    if (opened.size != known_->identity.size) return false;
    constexpr std::size_t kPiece = std::size_t{64} << 10;
    static_assert(kPiece % Fingerprinter::kStripe == 0);
    const auto piece = std::make_unique_for_overwrite<char[]>(kPiece + Fingerprinter::kStripe);
    Fingerprinter fingerprinter;
    std::uint64_t size = 0;
    std::size_t carried = 0;  // less than a stripe, from the piece before
    for (;;) {
        const std::size_t got = file.Read(piece.get() + carried, kPiece);
        size += got;
        if (size > opened.size) return false;
        const std::size_t held = carried + got;
        const std::size_t taken = fingerprinter.TakeStripes({piece.get(), held});
        carried = held - taken;
        std::memmove(piece.get(), piece.get() + taken, carried);
        if (got < kPiece) break;
    }
    if (size != opened.size || fingerprinter.Finish({piece.get(), carried}) != *known_->fingerprint)
        return false;
    // Once the times can tell again, the next look needs no reading.
    known_ = Known{opened, TimesCannotTell(opened, lookedAt) ? known_->fingerprint : std::nullopt};
    return true;
}

bool LinkFile::Unchanged() {
    try {
        const auto now = platform::IdentityOf(path_);
        if (!now || !Matches(*now)) return false;
        if (look_) return !settling_ && SyncFolder(path_, machine_).LookNow() == *look_;
        return !Kept();
    } catch (const std::system_error&) {
        return false;
    }
}

LinkFile::Written LinkFile::SaveUnlessChanged(const EntryList& list) {
    return Write(list, true);
}

LinkFile::Written LinkFile::Write(const EntryList& list, bool unlessChanged) {
    try {
        std::uint64_t fingerprint = 0;
        const auto written = platform::ReplaceFileAtomically(
            path_,
            [&](const platform::WritePiece& write) { fingerprint = WriteLines(list, write); },
            [&] {
                if (!unlessChanged) return;
                // A file removed meanwhile, or a name that is not a file, is replaced as it is.
                const auto now = platform::IdentityOf(path_);
                if (now && !Matches(*now)) throw ChangedMeanwhile{};
            });
        // The rename may have changed the status change time; anything else that differs means
        // that another program wrote in between, which the next look must see.
        auto now = platform::IdentityOf(path_);
        if (now && (now->device != written.device || now->file != written.file ||
                    now->size != written.size || now->modified != written.modified))
            now.reset();
        Remember(now.value_or(written), NowNs(), [fingerprint] { return fingerprint; });
        return Written::Done;
    } catch (const ChangedMeanwhile&) {
        return Written::ChangedMeanwhile;  // nothing written; what is known of the file still holds
    } catch (const platform::FolderRefusedError& e) {
        // Not the list's own file: no file at all can be made beside it.
        known_.reset();
        throw LinkFileError(LinkFileError::Kind::FolderRefused, FolderPath(e.folder()),
                            Reason(e.code().message()));
    } catch (...) {
        // The list holds what the file does not: the next look must read the file.
        known_.reset();
        RethrowAsFileError(LinkFileError::Kind::CannotCreate, path_);
    }
}

bool LinkFile::Commit(EntryList& list, const Change& change) {
    std::string changedLine;
    const bool named = change.kind == Change::Kind::Erase || change.kind == Change::Kind::Replace;
    if (named) {
        if (change.index >= list.size())
            throw LinkFileError(LinkFileError::Kind::IndexOutOfBounds,
                                std::to_string(change.index));
        changedLine = change.was.empty() ? std::string(list[change.index]) : change.was;
    }
    if (change.kind == Change::Kind::Insert && change.index > list.size())
        throw LinkFileError(LinkFileError::Kind::IndexOutOfBounds, std::to_string(change.index));
    const platform::SaveLock lock(path_.parent_path());
    if (Kept()) return Synced(list, &change, changedLine);
    look_.reset();
    settling_ = false;
    // A list read again since the user chose the entry may hold it elsewhere: the merge finds it.
    if (!named || list[change.index] == changedLine) {
        Apply(list, change, change.index);
        if (SaveUnlessChanged(list) == Written::Done) return false;
    }
    return Merge(list, change, changedLine);
}

bool LinkFile::Merge(EntryList& list, const Change& change, const std::string& changedLine) {
    // Another program may write again while this one merges; after a few rounds it is told so.
    constexpr int kRounds = 3;
    for (int round = 1;; ++round) {
        EntryList current;
        try {
            if (!platform::IdentityOf(path_)) {  // removed meanwhile: saved as it is
                if (SaveUnlessChanged(list) == Written::Done) return round > 1;
                continue;
            }
        } catch (const std::system_error& e) {
            Fail(LinkFileError::Kind::CannotOpen, path_, e.code().message());
        }
        Load(current);

        std::size_t index = change.index;
        if (change.kind == Change::Kind::Erase || change.kind == Change::Kind::Replace) {
            const auto found = Find(current, change.index, changedLine);
            if (!found) {
                list = std::move(current);
                throw ListChangedError();
            }
            index = *found;
        }
        if (change.kind == Change::Kind::None) {  // nothing to write
            const bool differs = round > 1 || !(list == current);
            list = std::move(current);
            return differs;
        }
        Apply(current, change, index);
        const bool differs = round > 1 || !(list == current);
        // From here the list is the file just read with the change made, also should the save
        // fail.
        list = std::move(current);
        if (SaveUnlessChanged(list) == Written::Done) return differs;
        if (round == kRounds) {
            Load(list);
            throw ListChangedError();
        }
    }
}

bool LinkFile::Synced(EntryList& list, const Change* change, const std::string& changedLine) {
    std::optional<platform::SaveLock> lock;
    if (!change) lock.emplace(path_.parent_path());
    // The expected result, to tell the caller whether the list came back with other lines.
    EntryList expected = list;
    if (change && change->kind != Change::Kind::None) {
        const bool named =
            change->kind == Change::Kind::Erase || change->kind == Change::Kind::Replace;
        const auto at = named ? Find(expected, change->index, changedLine)
                              : std::optional<std::size_t>(change->index);
        if (at) Apply(expected, *change, *at);
    }
    bool missing = false;
    constexpr int kRounds = 3;
    for (int round = 1; round <= kRounds; ++round) {
        // After the first round the change is in this machine's state already.
        const auto done = SyncRound(list, round == 1 ? change : nullptr, changedLine, missing);
        if (!done) continue;
        if (missing) throw ListChangedError();
        return change && !(list == expected);
    }
    if (missing) throw ListChangedError();
    return change != nullptr;
}

std::optional<bool> LinkFile::SyncRound(EntryList& list, const Change* change,
                                        const std::string& changedLine, bool& missing) {
    const SyncFolder folder(path_, machine_);
    auto contents = folder.Read(maxSize_);
    const std::int64_t lookedAt = NowNs();
    std::optional<Read> file;
    try {
        if (platform::IdentityOf(path_)) file = ReadFile(list.size());
    } catch (...) {
        known_.reset();
        RethrowAsFileError(LinkFileError::Kind::CannotOpen, path_);
    }
    if (file)
        Remember(file->identity, lookedAt, [&] { return Fingerprint(file->bytes); });
    else
        known_.reset();

    const std::uint64_t fileFingerprint = file ? Fingerprint(file->bytes) : 0;
    const std::int64_t now = NowSeconds();
    const ListState own = contents.own.value_or(ListState{});
    ListState others;
    for (const auto& state : contents.others) others.MergeFrom(state, now);

    // How list.link is taken in: as this machine's or another's rendering (nothing to take), as
    // a hand edit of this machine's last rendering, or, for a file no state explains yet, only
    // its lines no state has ever seen.
    bool edited = false;
    bool adopt = false;
    bool settling = false;
    if (file) {
        const auto& renderings = contents.renderings;
        if (!contents.own) {
            adopt = true;
        } else if (!(file->lines == own.Render()) &&
                   std::ranges::find(renderings, fileFingerprint) == renderings.end()) {
            ListState all = own;
            all.MergeFrom(others, now);
            if (!(file->lines == all.Render())) {
                // An engine keeps the sender's modification time; its rename into place is the
                // status change here. A file put in place that way is another machine's
                // rendering whose state may still be on its way, never an edit made here: it
                // may add links but delete none.
                const auto& identity = file->identity;
                const std::int64_t touched = std::max(identity.modified, identity.changed);
                const bool carried = identity.changed - identity.modified >= kCarriedNs;
                if (lookedAt - touched < settleSeconds_ * 1'000'000'000)
                    adopt = settling = true;
                else if (carried)
                    adopt = true;
                else
                    edited = true;
            }
        }
    }
    ListState merged = own;
    if (edited) merged.TakeEdit(file->lines, now);
    merged.MergeFrom(others, now);
    if (adopt) merged.AdoptUnknown(file->lines);
    for (const auto& copy : contents.listCopies) merged.AdoptUnknown(copy);

    if (change) {
        switch (change->kind) {
            case Change::Kind::None:
                break;
            case Change::Kind::Append:
                merged.Append(change->line);
                break;
            case Change::Kind::Erase:
            case Change::Kind::Replace:
                if (const auto id = merged.IdOf(changedLine, change->index)) {
                    if (change->kind == Change::Kind::Erase)
                        merged.Erase(*id, now);
                    else
                        merged.Replace(*id, change->line, now);
                } else {
                    missing = true;
                }
                break;
            case Change::Kind::Insert: {
                // Put back where it stood in the list as every machine now renders it.
                EntryList lines = merged.Render();
                lines.Insert(std::min(change->index, lines.size()), change->line);
                merged.TakeEdit(lines, now);
                break;
            }
            case Change::Kind::AppendAll:
                for (const std::string& line : change->lines) merged.Append(line);
                break;
        }
    }

    EntryList rendered = merged.Render();
    const std::uint64_t fingerprint = Fingerprint(JoinLines(rendered));
    // A file still settling is left for a later load unless the user's change must be saved.
    const bool writeList = (!file || fileFingerprint != fingerprint) && (!settling || change);
    if (writeList) merged.AddRendering(fingerprint);
    try {
        try {
            if (!contents.own || merged.Serialize() != contents.own->Serialize())
                folder.WriteOwn(merged);
        } catch (const platform::FolderRefusedError& e) {
            throw LinkFileError(LinkFileError::Kind::FolderRefused, FolderPath(e.folder()),
                                Reason(e.code().message()));
        } catch (const std::system_error& e) {
            Fail(LinkFileError::Kind::CannotCreate, path_.parent_path() / SyncFolder::kStateFolder,
                 e.code().message());
        }
        if (writeList && SaveUnlessChanged(rendered) == Written::ChangedMeanwhile)
            return std::nullopt;
    } catch (const LinkFileError&) {
        // A list that may only be read (a folder shared read-only) still shows what every
        // machine holds; only a change of the user's must be saved.
        if (change) throw;
        known_.reset();
        look_.reset();
        settling_ = false;
        list = std::move(rendered);
        return true;
    }
    SyncFolder::Remove(contents.copies);
    look_ = folder.LookNow();
    settling_ = settling && !writeList;
    list = std::move(rendered);
    return true;
}

EntryList LinkFile::SplitLines(std::string_view bytes) {
    auto copy = EntryList::AllocateBytes(bytes.size());
    if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
    const auto lines = SplitLineViews({copy.get(), bytes.size()});
    return EntryList(std::move(copy), bytes.size(), lines);
}

std::string LinkFile::JoinLines(const EntryList& list) {
    std::size_t size = 0;
    for (const auto& line : list) size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    WriteLines(list, [&bytes](std::string_view piece) { bytes.append(piece); });
    return bytes;
}

}  // namespace trevalo::store
