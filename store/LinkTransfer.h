// Links in and out of the list as text that people, scripts and browsers read: an entry line's
// name and target, the list as bookmarks, and the lines that an import of bookmarks appends.
// Text outside the list is UTF-8; the list's own is Windows-1251.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Bookmarks.h"
#include "EntryList.h"
#include "Utf8.h"

namespace trevalo::store {

// The editor's name field takes this many characters.
inline constexpr std::size_t MaxNameLength = 30;

// An entry line's name and target exactly as stored: the name is everything before the separator
// (for a line edited by hand without one, up to its first "|"), the target is TargetOf's.
struct LinkParts {
    std::string_view name;
    std::string target;
};
LinkParts PartsOf(std::string_view entry);

// UTF-8 `text` as the list holds it, or the first character it cannot hold: one outside
// Windows-1251, a line break or a zero character (`refused`; U+FFFD for bytes that are not UTF-8).
Cp1251Result ToListText(std::string_view text);

// The list's links as bookmarks, names and addresses exact.
std::vector<Bookmark> ToBookmarks(const EntryList& list);

struct ImportedBookmark {
    enum class Outcome {
        Added,
        AlreadyThere,        // its address is already a target in the list
        NoAddress,           // a link without HREF
        BrowserQuery,        // a browser's own saved query ("place:…"), which opens nothing here
        NameNotStorable,     // `refused` is the first character the list cannot hold
        AddressNotStorable,  // likewise
    };
    Outcome outcome;
    // As added: the name cut to MaxNameLength, or, for a bookmark without one, taken from the
    // start of its address. Otherwise as read.
    Bookmark bookmark;
    std::uint32_t refused = 0;
};

struct ImportPlan {
    std::vector<std::string> lines;  // the entry lines to append, in file order
    std::vector<ImportedBookmark> bookmarks;
};

// What importing `bookmarks` into `list` adds: each bookmark whose address is no target of
// `list`, as the editor would have stored it. Addresses are compared with `list` as it is, not
// with each other, so that a list exported and imported again comes back whole.
ImportPlan PlanImport(const EntryList& list, std::span<const Bookmark> bookmarks);

}  // namespace trevalo::store
