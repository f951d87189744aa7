// Incremental name search: moves the list's selection to the first entry whose name holds the
// typed characters, or reports that none does.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "EntryList.h"

namespace trevalo::store {

// The list being searched: its entry lines and its selection (-1 = nothing selected; selecting
// an index outside the list selects nothing).
class SearchList {
public:
    virtual ~SearchList() = default;
    virtual const EntryList& Entries() const = 0;
    virtual int Selected() const = 0;
    virtual void Select(int index) = 0;
};

// The search field. Clear() may run the search again (the field's change event): that is expected.
class SearchField {
public:
    virtual ~SearchField() = default;
    virtual std::string Text() const = 0;
    virtual void Clear() = 0;
};

// Index of the first entry that accepts `query`, or -1. The matching rule: the first query
// character must occur in the entry's name (the bytes before its first "|", separator spaces
// included) and every further one in that name from its second byte on; where the entry stands
// in the list (first, last) changes how its first byte and its "|" are treated.
int FindFirstAccepted(std::span<const std::string_view> entries, std::string_view query);

// One run of the search for the field's current text: selects the first accepting entry; when
// there is none, selects entry 0, clears the field and runs `notFound`.
void RunSearch(SearchList& list, SearchField& field, const std::function<void()>& notFound);

}  // namespace trevalo::store
