/*
 * Turns stored entry lines into UTF-8 bookmarks and works out which bookmarks read from elsewhere
 * become new entry lines. On the way out, PartsOf splits each line and both halves are converted
 * from Windows-1251. On the way in, PlanImport passes the address and then the name through
 * ToListText before it builds a line. The list is only read here; the planned lines go back to the
 * caller to append.
 */
#include "LinkTransfer.h"

#include <unordered_set>

#include "Entry.h"

namespace trevalo::store {
namespace {

constexpr std::string_view kBrowserQuery = "place:";

}  // namespace

LinkParts PartsOf(std::string_view entry) {
    const std::size_t separator = entry.find(LinkSeparator);
    // With neither mark present this is npos, and the whole entry becomes the name.
    const std::size_t nameEnd = separator != std::string_view::npos ? separator : entry.find('|');
    std::string_view name = entry.substr(0, nameEnd);
    // Every scan stops at a zero byte; so does the name.
    name = name.substr(0, name.find('\0'));
    return {name, TargetOf(entry)};
}

Cp1251Result ToListText(std::string_view text) {
    Cp1251Result result = Utf8ToCp1251(text);
    if (result.refused) return result;
    // These characters convert without trouble but would break or cut short an entry line. A zero
    // character stores the value 0 in `refused`, which still counts because callers test whether
    // it is set.
    for (const char c : result.bytes)
        if (c == '\r' || c == '\n' || c == '\0') {
            result.refused = static_cast<unsigned char>(c);
            break;
        }
    return result;
}

std::vector<Bookmark> ToBookmarks(const EntryList& list) {
    std::vector<Bookmark> bookmarks;
    bookmarks.reserve(list.size());
    for (const Line line : list) {
        const std::string entry = line.str();
        const LinkParts parts = PartsOf(entry);  // views into `entry`
        bookmarks.push_back({Cp1251ToUtf8(parts.name), Cp1251ToUtf8(parts.target)});
    }
    return bookmarks;
}

ImportPlan PlanImport(const EntryList& list, std::span<const Bookmark> bookmarks) {
    std::unordered_set<std::string> targets;
    for (const Line entry : list) targets.insert(TargetOf(entry.str()));

    ImportPlan plan;
    for (const Bookmark& bookmark : bookmarks) {
        using Outcome = ImportedBookmark::Outcome;
        // The reference stays valid for this round only: the next emplace_back may move the
        // elements.
        ImportedBookmark& result =
            plan.bookmarks.emplace_back(ImportedBookmark{Outcome::Added, bookmark});
        if (bookmark.address.empty()) {
            result.outcome = Outcome::NoAddress;
            continue;
        }
        if (bookmark.address.starts_with(kBrowserQuery)) {
            result.outcome = Outcome::BrowserQuery;
            continue;
        }
        const Cp1251Result address = ToListText(bookmark.address);
        if (address.refused) {
            result.outcome = Outcome::AddressNotStorable;
            result.refused = *address.refused;
            continue;
        }
        if (targets.contains(address.bytes)) {
            result.outcome = Outcome::AlreadyThere;
            continue;
        }
        // Cut before converting, so a character past the limit cannot get the bookmark refused.
        result.bookmark.name = std::string(FirstCodePoints(
            bookmark.name.empty() ? bookmark.address : bookmark.name, MaxNameLength));
        const Cp1251Result name = ToListText(result.bookmark.name);
        if (name.refused) {
            result.outcome = Outcome::NameNotStorable;
            // Shows the name as read again, not the cut one or the address that stood in for it.
            result.bookmark.name = bookmark.name;
            result.refused = *name.refused;
            continue;
        }
        plan.lines.push_back(MakeEntry(name.bytes, address.bytes));
    }
    return plan;
}

}  // namespace trevalo::store
