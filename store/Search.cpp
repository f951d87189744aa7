// The search accepts an entry by a per-character rule, so each entry is checked with a few memchr
// calls instead of stepping through it byte by byte, over the names the list gives for it rather
// than the whole lines; tests compare it with the step-by-step scan.
#include "Search.h"

#include <cstddef>
#include <cstring>

namespace trevalo::store {
namespace {

// One entry as the checks see it. The name's end is found only when a character is in the entry
// at all: most entries lack one of the query's characters altogether, and then a single memchr
// over the entry decides.
class Entry final {
public:
    explicit Entry(std::string_view line) : data_(line.data()), size_(line.size()) {}

    // True when `c` occurs in the name, from its second byte to its end.
    bool InName(char c) {
        const void* hit = size_ > 1 ? std::memchr(data_ + 1, c, size_ - 1) : nullptr;
        return hit != nullptr && static_cast<const char*>(hit) - data_ < End();
    }

    // The name ends at the first "|" from the second byte on, or at the line's end.
    std::ptrdiff_t End() {
        if (end_ < 0) {
            const void* bar = size_ > 1 ? std::memchr(data_ + 1, '|', size_ - 1) : nullptr;
            end_ = bar ? static_cast<const char*>(bar) - data_ : static_cast<std::ptrdiff_t>(size_);
        }
        return end_;
    }

    // A zero byte before that end ends the name there; true when it did. Checked last: zero
    // bytes are rare and only ever shorten the name.
    bool CutAtZero() {
        const void* zero = std::memchr(data_, '\0', static_cast<std::size_t>(End()));
        if (zero == nullptr) return false;
        end_ = static_cast<const char*>(zero) - data_;
        return true;
    }

    // True when the name ends at a "|" rather than at a zero byte or the line's end.
    bool EndsAtBar() {
        const auto end = static_cast<std::size_t>(End());
        return end < size_ && data_[end] == '|';
    }

private:
    const char* data_;
    std::size_t size_;
    std::ptrdiff_t end_ = -1;
};

// The same checks on a name whose end is known already.
class NamedEntry final {
public:
    explicit NamedEntry(const SearchName& name) : name_(name) {}

    bool InName(char c) const {
        const std::string_view bytes = name_.bytes;
        if (c == ' ' && name_.spaces) return true;
        return bytes.size() > 1 && std::memchr(bytes.data() + 1, c, bytes.size() - 1) != nullptr;
    }
    static bool CutAtZero() { return false; }
    bool EndsAtBar() const { return name_.bar; }

private:
    const SearchName& name_;
};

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
            else if (needed_.find(text[i]) == std::string::npos)
                needed_.push_back(text[i]);
        }
        needed_.push_back(first_);  // last, as only some entries need it in the name
    }

    bool Accepts(std::string_view line, bool first, bool last) {
        Entry entry(line);
        return Accepts(entry, line.empty() ? '\0' : line[0], first, last);
    }

    bool Accepts(const SearchName& name, bool first, bool last) {
        NamedEntry entry(name);
        return Accepts(entry, name.bytes.empty() ? '\0' : name.bytes[0], first, last);
    }

private:
    // `head` is the line's first byte.
    template <typename E>
    bool Accepts(E& entry, char head, bool first, bool last) {
        if (impossible_) return false;

        // The first character may match the first byte. That byte ends the name (as "|" or as
        // the end of the line) only for the first entry, where the scan starts with an end test;
        // other entries are entered past that test.
        const bool headMatches = head != '\0' && head == first_;
        if (!headMatches && first && head == '|') return false;
        const bool firstNeedsName = !headMatches && first_ != '|';
        const bool needsBar = barAfterFirst_ || (!headMatches && first_ == '|');

        if (!AllInName(entry, firstNeedsName)) return false;
        if (entry.CutAtZero() && !AllInName(entry, firstNeedsName)) return false;
        // The "|" itself matches a "|" in the query, except in the last entry, where reaching it
        // restarts the scan first.
        return !needsBar || (!last && entry.EndsAtBar());
    }

    // True when every further character, and the first one if it needs the name, occurs in the
    // name. The one that failed last is tried first: in a long list the same one usually fails
    // again, and the order does not change the answer.
    template <typename E>
    bool AllInName(E& entry, bool firstNeedsName) {
        const std::size_t count = needed_.size();
        auto wanted = [&](std::size_t i) { return firstNeedsName || i + 1 < count; };
        if (count == 0) return true;
        if (wanted(lastFailed_) && !entry.InName(needed_[lastFailed_])) return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (i != lastFailed_ && wanted(i) && !entry.InName(needed_[i])) {
                lastFailed_ = i;
                return false;
            }
        }
        return true;
    }

    char first_;
    std::string needed_;  // the further characters, then the first
    bool barAfterFirst_ = false;
    bool impossible_ = false;
    std::size_t lastFailed_ = 0;
};

}  // namespace

std::optional<int> FindFirstAccepted(std::span<const std::string_view> entries,
                                     std::string_view query) {
    const std::size_t count = entries.size();
    if (query.empty()) return count > 0 ? std::optional(0) : std::nullopt;
    Query q(query);
    for (std::size_t i = 0; i < count; ++i)
        if (q.Accepts(entries[i], i == 0, i + 1 == count)) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> FindFirstAccepted(const EntryList& entries, std::string_view query) {
    const std::size_t count = entries.size();
    if (query.empty()) return count > 0 ? std::optional<int>(0) : std::nullopt;
    Query q(query);
    for (std::size_t i = 0; i < count; ++i) {
        // A line stored whole (a loaded list before it is packed, a hand-edited line) is read
        // as it stands, its name's end looked for only when needed.
        const Line line = entries[i];
        const bool first = i == 0;
        const bool last = i + 1 == count;
        if (line.Separated() ? q.Accepts(entries.NameForSearch(i), first, last)
                             : q.Accepts(line.Head(), first, last))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<int> Search(const EntryList& entries, std::string_view query) {
    if (query.empty()) return 0;
    return FindFirstAccepted(entries, query);
}

}  // namespace trevalo::store
