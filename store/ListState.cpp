// The state of a list kept on several machines, its file form, and its merge.
#include "ListState.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "Fingerprint.h"

namespace trevalo::store {
namespace {

// Parse compares the whole first line with this, so a file with any other header is rejected, not
// read in part.
constexpr std::string_view kHeader = "trevalo list state 1";

std::string Hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // Fixed width, filled from the last digit backwards: 255 gives fourteen zeros and "ff".
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

// Succeeds only when the whole text is one number that fits T, so empty text, "12x" and values out
// of range fail. After a failure `value` may still have changed: "12x" leaves 12 in it.
template <typename T>
bool ParseNumber(std::string_view text, T& value, int base = 10) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string OrderText(const std::vector<std::uint64_t>& order) {
    std::string text;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0) text += '.';
        text += std::to_string(order[i]);
    }
    return text;
}

// Empty parts fail in ParseNumber, so "", "1." and "1..2" are all rejected. A parsed key therefore
// has at least one number, which Append needs for its call of front().
std::optional<std::vector<std::uint64_t>> ParseOrder(std::string_view text) {
    std::vector<std::uint64_t> order;
    for (;;) {
        const auto dot = text.find('.');
        std::uint64_t value = 0;
        if (!ParseNumber(text.substr(0, dot), value)) return std::nullopt;
        order.push_back(value);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return order;
}

// Cuts the next space-separated word off `rest`.
std::string_view Word(std::string_view& rest) {
    const auto space = rest.find(' ');
    // Without a space the whole of `rest` is the word and nothing remains. Two spaces in a row
    // give an empty word, which is why Parse checks ids for being empty.
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
    return word;
}

// A prefix P with every P + {n}, n >= 1, after `lower` and before `upper` (either may be
// missing). Keys never end in 0, so there is always room below a key.
std::vector<std::uint64_t> KeyBase(const std::vector<std::uint64_t>* lower,
                                   const std::vector<std::uint64_t>* upper) {
    std::vector<std::uint64_t> prefix = lower ? *lower : std::vector<std::uint64_t>{};
    for (;;) {
        // `upper` limits the prefix only while it extends it. Between {1} and {2} the prefix stays
        // {1}, so new keys are {1,1}, {1,2} and so on, all below {2}.
        if (!upper || upper->size() <= prefix.size() ||
            !std::equal(prefix.begin(), prefix.end(), upper->begin()))
            return prefix;
        // Here `upper` starts with the prefix, so the new keys must branch off below its next
        // number. Between {1} and {1,1} that number is 1, the prefix becomes {1,0} and the first
        // new key {1,0,1}. A 0 leaves no room below it, so it is copied and the next number is
        // tried.
        const std::uint64_t next = (*upper)[prefix.size()];
        prefix.push_back(next > 0 ? next - 1 : 0);
        if (next > 0) return prefix;
    }
}

// Keys compare number by number and a prefix comes first: {1}, {1,1}, {2}. Equal keys can come
// from two machines, and the id then decides, so that both sort them alike.
bool Before(const ListItem& a, const ListItem& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.id < b.id;
}

// The longest common subsequence of two line sequences, as pairs of indexes; prefix and suffix in
// common are matched directly, and a middle too large to compare line by line counts as replaced.
std::vector<std::pair<std::size_t, std::size_t>> Matches(const EntryList& a, const EntryList& b) {
    std::vector<std::pair<std::size_t, std::size_t>> matches;
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) {
        matches.emplace_back(head, head);
        ++head;
    }
    std::size_t tail = 0;
    // Bounded by what the head left over, so that no line is matched twice: for {x} against {x, x}
    // the head takes the only pair and the tail stays 0.
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const std::size_t n = a.size() - head - tail;
    const std::size_t m = b.size() - head - tail;
    // 4,194,304 cells of four bytes, about 16 MiB: a middle of 2048 by 2048 lines is still
    // compared, one of 2049 by 2048 is not.
    constexpr std::size_t kMaxCells = std::size_t{4} << 20;
    if (n > 0 && m > 0 && n * m <= kMaxCells) {
        // Cell (i, j) holds the longest match between the rest of `a` from i and the rest of `b`
        // from j. The extra row and column stay 0 and end the recurrence, which is why the table
        // is filled from the back.
        std::vector<std::uint32_t> length((n + 1) * (m + 1), 0);
        const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                length[at(i, j)] = a[head + i] == b[head + j]
                                       ? length[at(i + 1, j + 1)] + 1
                                       : std::max(length[at(i + 1, j)], length[at(i, j + 1)]);
        for (std::size_t i = 0, j = 0; i < n && j < m;) {
            if (a[head + i] == b[head + j]) {
                matches.emplace_back(head + i, head + j);
                ++i;
                ++j;
            } else if (length[at(i + 1, j)] >= length[at(i, j + 1)]) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    // Appended last and in ascending order, so the pairs rise in both indexes throughout.
    for (std::size_t k = 0; k < tail; ++k)
        matches.emplace_back(a.size() - tail + k, b.size() - tail + k);
    return matches;
}

}  // namespace

// Depends only on the line's bytes and its number among equal lines, so machines that meet the
// same line separately can give it the same id, and a merge then sees one item instead of two.
std::string LineId(std::string_view line, std::size_t occurrence) {
    return Hex(Fingerprint(line)) + '-' + std::to_string(occurrence);
}

std::optional<ListState> ListState::Parse(std::string_view bytes) {
    ListState state;
    bool header = true;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        // A file cut off in the middle of a record is thus rejected as a whole.
        if (end == std::string_view::npos) return std::nullopt;  // every record ends in LF
        std::string_view rest = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (header) {
            if (rest != kHeader) return std::nullopt;
            header = false;
            continue;
        }
        const std::string_view kind = Word(rest);
        if (kind == "r") {
            std::uint64_t fingerprint = 0;
            if (!ParseNumber(rest, fingerprint, 16)) return std::nullopt;
            state.renderings_.push_back(fingerprint);
        } else if (kind == "d") {
            const std::string_view id = Word(rest);
            std::int64_t time = 0;
            if (id.empty() || !ParseNumber(rest, time)) return std::nullopt;
            state.deleted_[std::string(id)] = time;
        } else if (kind == "i") {
            const std::string_view id = Word(rest);
            auto order = ParseOrder(Word(rest));
            if (id.empty() || !order) return std::nullopt;
            // What is left after the key is the line itself, spaces included.
            state.items_.push_back({std::string(id), std::move(*order), std::string(rest)});
        } else {
            return std::nullopt;
        }
    }
    // Still set only when the input was empty.
    if (header) return std::nullopt;
    // A state is read as the union with itself: duplicates and deleted items fall away.
    ListState clean;
    // Moved over separately because MergeFrom does not touch renderings.
    clean.renderings_ = std::move(state.renderings_);
    // With this `now` the cutoff in MergeFrom is exactly the smallest int64, so reading a state
    // forgets no deletion, however old, and the subtraction cannot overflow.
    clean.MergeFrom(state, std::numeric_limits<std::int64_t>::min() + kForgetDeletedAfter);
    return clean;
}

std::string ListState::Serialize() const {
    std::string text(kHeader);
    text += '\n';
    for (const auto fingerprint : renderings_) text += "r " + Hex(fingerprint) + '\n';
    for (const auto& [id, time] : deleted_) text += "d " + id + ' ' + std::to_string(time) + '\n';
    // The line goes last because it may contain spaces; the id and key before it may not, since
    // Parse splits at them.
    for (const auto& item : items_)
        text += "i " + item.id + ' ' + OrderText(item.order) + ' ' + item.line + '\n';
    return text;
}

// Takes the union of both states, with deletions winning over items. Each conflict is settled by a
// rule that ignores which side is `this`, so machines merging in different orders can agree. `now`
// serves only to expire old deletions.
void ListState::MergeFrom(const ListState& other, std::int64_t now) {
    for (const auto& [id, time] : other.deleted_) {
        const auto [it, added] = deleted_.emplace(id, time);
        // The earlier time wins, so passing a deletion around does not keep renewing it.
        if (!added) it->second = std::min(it->second, time);
    }
    // Must come before the items are filtered below: once a deletion is forgotten, it no longer
    // holds back an item with that id from either side.
    std::erase_if(deleted_,
                  [now](const auto& entry) { return entry.second < now - kForgetDeletedAfter; });

    std::unordered_map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < items_.size(); ++i) at.emplace(items_[i].id, i);
    for (const auto& item : other.items_) {
        const auto found = at.find(item.id);
        if (found == at.end()) {
            at.emplace(item.id, items_.size());
            items_.push_back(item);
            continue;
        }
        // The same id from two machines: each picks the same one.
        ListItem& mine = items_[found->second];
        if (std::tie(item.order, item.line) < std::tie(mine.order, mine.line)) mine = item;
    }
    std::erase_if(items_, [this](const ListItem& item) { return deleted_.contains(item.id); });
    Sort();
}

EntryList ListState::Render() const {
    EntryList lines;
    for (const auto& item : items_) lines.push_back(item.line);
    return lines;
}

bool ListState::Known(const std::string& id) const {
    return deleted_.contains(id) ||
           std::ranges::any_of(items_, [&id](const ListItem& item) { return item.id == id; });
}

// Deleted ids count as taken too, because a new item that reused one would be removed by the next
// merge. With occurrence 1 live and 2 deleted, the line gets 3.
std::string ListState::FreshId(std::string_view line) const {
    for (std::size_t occurrence = 1;; ++occurrence) {
        std::string id = LineId(line, occurrence);
        if (!Known(id)) return id;
    }
}

void ListState::Insert(ListItem item) {
    // The binary search needs `items_` sorted by Before, which the other methods keep up by
    // calling Sort after they add items out of place.
    const auto place = std::ranges::upper_bound(items_, item, Before);
    items_.insert(place, std::move(item));
}

void ListState::Sort() {
    std::ranges::sort(items_, Before);
}

// Adds lines that have no item and no remembered deletion here; items missing from `lines` are
// kept, unlike in TakeEdit. With a at {1} and b at {2}, the lines a, x, y, b give x the key {1,1}
// and y {1,2}.
void ListState::AdoptUnknown(const EntryList& lines) {
    std::unordered_map<std::string, std::size_t> seen;
    std::unordered_map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < items_.size(); ++i) at.emplace(items_[i].id, i);
    // New lines go after the last line seen that has an item here, before the item after it.
    const auto base = [this](std::optional<std::size_t> anchor) {
        const std::size_t next = anchor ? *anchor + 1 : 0;
        return KeyBase(anchor ? &items_[*anchor].order : nullptr,
                       next < items_.size() ? &items_[next].order : nullptr);
    };
    std::vector<std::uint64_t> prefix = base(std::nullopt);
    std::uint64_t run = 0;
    std::vector<ListItem> added;
    std::unordered_map<std::string, std::size_t> addedAt;
    for (const Line entry : lines) {
        std::string line = entry.str();
        // Counts equal lines from the top, so the second copy of a line looks for occurrence 2.
        std::string id = LineId(line, ++seen[line]);
        // A line deleted here is not brought back by an older copy of the list, nor does it move
        // the place for the lines after it.
        if (deleted_.contains(id) || addedAt.contains(id)) continue;
        if (const auto live = at.find(id); live != at.end()) {
            prefix = base(live->second);
            run = 0;
            continue;
        }
        auto order = prefix;
        order.push_back(++run);
        addedAt.emplace(id, added.size());
        added.push_back({std::move(id), std::move(order), std::move(line)});
    }
    // `items_` stays untouched during the loop, since `at` and `base` work with its indexes; the
    // new items join it only now.
    if (added.empty()) return;
    std::ranges::move(added, std::back_inserter(items_));
    Sort();
}

// Takes `lines` as the user's full new version of the list: unmatched items are deleted, unmatched
// lines added, and matched ones keep id and key. A moved line is a deletion plus an addition: a,
// b, c edited to b, c, a deletes the old a and adds a new one with a fresh id after c.
void ListState::TakeEdit(const EntryList& lines, std::int64_t now) {
    // The matches are indexes into this copy; `items_` itself shrinks and grows below.
    const ListState before = *this;
    const EntryList base = Render();
    const auto matches = Matches(base, lines);
    std::vector<bool> kept(base.size(), false);
    std::vector<std::optional<std::size_t>> fromBase(lines.size());
    for (const auto& [b, l] : matches) {
        kept[b] = true;
        fromBase[l] = b;
    }
    std::unordered_set<std::string> gone;
    for (std::size_t b = 0; b < base.size(); ++b)
        if (!kept[b]) {
            gone.insert(before.items_[b].id);
            deleted_.emplace(before.items_[b].id, now);
        }
    std::erase_if(items_, [&gone](const ListItem& item) { return gone.contains(item.id); });

    // Ids in use, for new lines' fresh ones.
    std::unordered_set<std::string> used;
    // Includes the items just deleted, so a line that is removed and added again in one edit gets
    // another id than its deletion.
    for (const auto& item : before.items_) used.insert(item.id);
    for (const auto& [id, time] : deleted_) used.insert(id);
    // New lines go between the kept line before them and the line that followed it.
    const auto& items = before.items_;
    std::vector<std::uint64_t> prefix =
        KeyBase(nullptr, items.empty() ? nullptr : &items.front().order);
    std::uint64_t run = 0;
    bool added = false;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (fromBase[l]) {
            const std::size_t b = *fromBase[l];
            // The upper limit is the old neighbour even if it was deleted. With a {1}, b {2}, c
            // {3} edited to a, x, c, the new x gets {1,1} and lands where b was.
            prefix = KeyBase(&items[b].order, b + 1 < items.size() ? &items[b + 1].order : nullptr);
            run = 0;
            continue;
        }
        auto order = prefix;
        order.push_back(++run);
        std::string id;
        for (std::size_t occurrence = 1;; ++occurrence) {
            id = LineId(lines[l].str(), occurrence);
            if (used.insert(id).second) break;
        }
        items_.push_back({std::move(id), std::move(order), lines[l].str()});
        added = true;
    }
    if (added) Sort();
}

// Tries the expected index first, so that among equal lines the chosen one is found; if the list
// has shifted, the first equal line stands in. Nothing is returned when the line is gone.
std::optional<std::string> ListState::IdOf(std::string_view line, std::size_t index) const {
    if (index < items_.size() && items_[index].line == line) return items_[index].id;
    const auto found = std::ranges::find(items_, line, &ListItem::line);
    if (found == items_.end()) return std::nullopt;
    return found->id;
}

void ListState::Append(std::string_view line) {
    std::uint64_t last = 0;
    // Only the first number matters: after {1} and {2,5} the new key is {3}, beyond both. An empty
    // list starts at {1}.
    for (const auto& item : items_) last = std::max(last, item.order.front());
    Insert({FreshId(line), {last + 1}, std::string(line)});
}

void ListState::Erase(const std::string& id, std::int64_t now) {
    // An id already marked deleted keeps its earlier time.
    deleted_.emplace(id, now);
    std::erase_if(items_, [&id](const ListItem& item) { return item.id == id; });
}

// An edit is a deletion plus a new item with the old key, so the line keeps its place. If two
// machines replace the same entry differently, both new lines survive a merge, side by side. An
// unknown id or an unchanged line does nothing.
void ListState::Replace(const std::string& id, std::string_view line, std::int64_t now) {
    const auto old = std::ranges::find(items_, id, &ListItem::id);
    if (old == items_.end() || old->line == line) return;
    // Built before Erase, which invalidates `old`.
    ListItem item{FreshId(line), old->order, std::string(line)};
    Erase(id, now);
    Insert(std::move(item));
}

void ListState::AddRendering(std::uint64_t fingerprint) {
    // A fingerprint seen again moves to the end, so the limit below drops those unused the longest
    // and the list holds no duplicate of it.
    std::erase(renderings_, fingerprint);
    renderings_.push_back(fingerprint);
    if (renderings_.size() > kRenderingsKept)
        renderings_.erase(renderings_.begin(),
                          renderings_.end() - static_cast<std::ptrdiff_t>(kRenderingsKept));
}

}  // namespace trevalo::store
