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

// What a query asks of every entry, worked out once per search.
class Query final {
public:
    explicit Query(std::string_view text) : first_(text.empty() ? '\0' : text[0]) {
        // A zero character is never matched, so such a query accepts nothing.
        impossible_ = text.find('\0') != std::string_view::npos;
        // Every character after the first must occur from the name's second byte on; each one
        // needs looking for only once. A "|" is matched by the name's end instead.
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (text[i] == '|')
                barAfterFirst_ = true;
            else if (rest_.find(text[i]) == std::string::npos)
                rest_.push_back(text[i]);
        }
    }

    bool Accepts(std::string_view entry, bool first, bool last) {
        if (impossible_) return false;
        const char* data = entry.data();
        const std::size_t size = entry.size();
        const char head = size > 0 ? data[0] : '\0';

        // The first character may match the first byte. That byte ends the name (as "|" or as
        // the end of the line) only for the first entry, where the scan starts with an end test;
        // other entries are entered past that test.
        const bool headMatches = head != '\0' && head == first_;
        if (!headMatches && first && head == '|') return false;
        const bool firstNeedsName = !headMatches && first_ != '|';
        const bool needsBar = barAfterFirst_ || (!headMatches && first_ == '|');

        // The name, for every further test: bytes from the second one up to the first "|" or
        // zero byte. The characters are looked for up to the "|" first: most entries fail there,
        // and a zero byte, which only shortens the name, is rare.
        std::size_t end = size;
        if (const void* bar = size > 1 ? std::memchr(data + 1, '|', size - 1) : nullptr)
            end = static_cast<std::size_t>(static_cast<const char*>(bar) - data);
        if (!InName(data, end, firstNeedsName)) return false;
        if (const void* zero = std::memchr(data, '\0', end)) {
            end = static_cast<std::size_t>(static_cast<const char*>(zero) - data);
            if (!InName(data, end, firstNeedsName)) return false;
        }
        // The "|" itself matches a "|" in the query, except in the last entry, where reaching it
        // restarts the scan first.
        const bool barMatches = !last && end < size && data[end] == '|';
        return !needsBar || barMatches;
    }

private:
    // True when the first character (if it still needs the name) and every further one occur in
    // [1, end). The character that failed last is tried first: in a long list the same one
    // usually fails again, and the order does not change the answer.
    bool InName(const char* data, std::size_t end, bool firstNeedsName) {
        if (firstNeedsName && !Contains(data, 1, end, first_)) return false;
        if (rest_.empty()) return true;
        if (!Contains(data, 1, end, rest_[lastFailed_])) return false;
        for (std::size_t i = 0; i < rest_.size(); ++i) {
            if (i != lastFailed_ && !Contains(data, 1, end, rest_[i])) {
                lastFailed_ = i;
                return false;
            }
        }
        return true;
    }

    char first_;
    std::string rest_;
    bool barAfterFirst_ = false;
    bool impossible_ = false;
    std::size_t lastFailed_ = 0;
};

}  // namespace

bool Accepts(std::string_view entry, std::string_view query, bool first, bool last) {
    if (query.empty()) return true;
    return Query(query).Accepts(entry, first, last);
}

int FindFirstAccepted(std::span<const std::string_view> entries, std::string_view query) {
    const std::size_t count = entries.size();
    if (query.empty()) return count > 0 ? 0 : -1;
    Query q(query);
    for (std::size_t i = 0; i < count; ++i)
        if (q.Accepts(entries[i], i == 0, i + 1 == count)) return static_cast<int>(i);
    return -1;
}

void RunSearch(SearchList& list, SearchField& field, const std::function<void()>& notFound) {
    const std::string query = field.Text();
    list.Select(0);
    if (query.empty()) return;

    const int found = FindFirstAccepted(list.Entries().Lines(), query);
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
