// The search accepts an entry by a per-character rule, so each entry is checked with a few memchr
// calls instead of stepping through it byte by byte; tests compare it with the step-by-step scan.
#include "Search.h"

#include <cstring>

namespace trevalo::store {
namespace {

// True when `c` occurs in [from, to) of `data`.
bool Contains(const char* data, std::size_t from, std::size_t to, char c) {
    return from < to && std::memchr(data + from, c, to - from) != nullptr;
}

}  // namespace

bool Accepts(std::string_view entry, std::string_view query, bool first, bool last) {
    if (query.empty()) return true;
    const char* data = entry.data();
    const std::size_t size = entry.size();
    const char head = size > 0 ? data[0] : '\0';

    // The first query character may match the first byte. That byte ends the name (as "|" or as
    // the end of the line) only for the first entry, where the scan starts with an end test;
    // other entries are entered past that test.
    std::size_t next = 0;
    if (head != '\0' && head == query[0])
        next = 1;
    else if (first && head == '|')
        return false;

    // The name, for every further test: bytes from the second one up to the first "|" or zero
    // byte. The "|" itself matches a "|" in the query, except in the last entry, where reaching
    // it restarts the scan first.
    std::size_t end = size;
    if (const void* bar = size > 1 ? std::memchr(data + 1, '|', size - 1) : nullptr)
        end = static_cast<std::size_t>(static_cast<const char*>(bar) - data);
    if (const void* zero = std::memchr(data, '\0', end))
        end = static_cast<std::size_t>(static_cast<const char*>(zero) - data);
    const bool barMatches = !last && end < size && data[end] == '|';

    for (; next < query.size(); ++next) {
        const char c = query[next];
        if (c == '\0') return false;
        if (c == '|' ? !barMatches : !Contains(data, 1, end, c)) return false;
    }
    return true;
}

int FindFirstAccepted(std::span<const std::string> entries, std::string_view query) {
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Accepts(entries[i], query, i == 0, i + 1 == count)) return static_cast<int>(i);
    return -1;
}

void RunSearch(SearchList& list, SearchField& field, const std::function<void()>& notFound) {
    const std::string query = field.Text();
    list.Select(0);
    if (query.empty()) return;

    const int found = FindFirstAccepted(list.Entries(), query);
    if (found >= 0) {
        list.Select(found);
        return;
    }
    // Clearing the field runs the search again for the empty text, which selects entry 0 as well.
    field.Clear();
    list.Select(0);
    if (notFound) notFound();
}

}  // namespace trevalo::store
