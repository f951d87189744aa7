// Incremental name search: the first entry whose name holds the typed characters.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "EntryList.h"
#include "Names.h"

namespace trevalo::store {

// Index of the first entry that accepts `query`; nothing when none does. The matching rule: the
// first query character must occur in the entry's name (the bytes before its first "|", separator
// spaces included) and every further one in that name from its second byte on; where the entry
// stands in the list (first, last) changes how its first byte and its "|" are treated.
std::optional<int> FindFirstAccepted(std::span<const std::string_view> entries,
                                     std::string_view query);
// The same over the list's names (EntryList::NameForSearch).
std::optional<int> FindFirstAccepted(const EntryList& entries, std::string_view query);

// The entry the search selects for `query`: index 0 for an empty query (also in an empty list),
// otherwise the first entry that accepts it; nothing when none does.
std::optional<int> Search(const EntryList& entries, std::string_view query);

}  // namespace trevalo::store
