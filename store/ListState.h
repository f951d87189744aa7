// The link list as one machine knows it, for a list kept on several machines by a sync engine:
// every link with an id and a place in the order, and the ids deleted. Each machine writes only a
// state file of its own, so the engine never has two versions of one file to choose between;
// list.link is rendered from the union of all machines' states and is byte for byte the same
// wherever the same states are known.
//
// An id is the fingerprint of the link's line with an occurrence number, so two machines that
// take in the same list.link (an existing list, an engine's conflict copy) give its lines the same
// ids. An edit is a new id in the old one's place; the old id is deleted.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "EntryList.h"

namespace trevalo::store {

struct ListItem {
    std::string id;
    // Compared element by element; a link taken in after another gets that one's key extended.
    std::vector<std::uint64_t> order;
    std::string line;

    friend bool operator==(const ListItem&, const ListItem&) = default;
};

class ListState final {
public:
    // How long a deletion is remembered: a machine offline for longer may bring a link back.
    static constexpr std::int64_t kForgetDeletedAfter = std::int64_t{90} * 24 * 3600;
    // How many of its own renderings of list.link a state names.
    static constexpr std::size_t kRenderingsKept = 8;

    // Nothing when `bytes` is not a state file.
    static std::optional<ListState> Parse(std::string_view bytes);
    std::string Serialize() const;

    // Items in their order; deleted ids with the time of deletion (seconds since 1970).
    const std::vector<ListItem>& Items() const { return items_; }
    const std::map<std::string, std::int64_t>& Deleted() const { return deleted_; }
    // Fingerprints of the list.link files this state's machine wrote, newest last.
    const std::vector<std::uint64_t>& Renderings() const { return renderings_; }

    // The union of both: items of either not deleted in either, deletions of either (the earlier
    // time), deletions older than kForgetDeletedAfter at `now` forgotten. Renderings stay this
    // state's own.
    void MergeFrom(const ListState& other, std::int64_t now);

    // The lines of list.link, in order.
    EntryList Render() const;

    // Takes every line of `lines` that has no id here yet, neither live nor deleted, as a new
    // item after the line before it (an existing list, a conflict copy). A line whose id was
    // deleted stays deleted.
    void AdoptUnknown(const EntryList& lines);
    // Takes in a hand edit: `lines` is what this state's rendering became. Lines gone are
    // deleted, lines new are added where they stand.
    void TakeEdit(const EntryList& lines, std::int64_t now);

    // The id of `line`, shown at `index`: the item with that line at that place, else the first
    // item with that line.
    std::optional<std::string> IdOf(std::string_view line, std::size_t index) const;
    void Append(std::string_view line);
    void Erase(const std::string& id, std::int64_t now);
    // The new line takes the old one's place under an id of its own.
    void Replace(const std::string& id, std::string_view line, std::int64_t now);

    // Remembers that `fingerprint` was written as list.link.
    void AddRendering(std::uint64_t fingerprint);

    friend bool operator==(const ListState&, const ListState&) = default;

private:
    // An id for `line` that is neither live nor deleted here.
    std::string FreshId(std::string_view line) const;
    bool Known(const std::string& id) const;
    void Insert(ListItem item);
    void Sort();

    std::vector<ListItem> items_;
    std::map<std::string, std::int64_t> deleted_;
    std::vector<std::uint64_t> renderings_;
};

// "0123456789abcdef-1": the fingerprint of `line` and its occurrence.
std::string LineId(std::string_view line, std::size_t occurrence);

}  // namespace trevalo::store
