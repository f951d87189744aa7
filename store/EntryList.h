// The link list in memory: its entry lines, exactly as stored. A loaded file stays in one buffer
// that the lines point into, so loading costs little more than reading the file; lines added or
// changed afterwards get storage of their own.
#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <memory>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Names.h"

namespace trevalo::store {

// Anything that holds lines: a vector of strings, a braced list, another EntryList.
template <typename R>
concept LineRange = std::ranges::input_range<R> &&
    std::convertible_to<std::ranges::range_reference_t<R>, std::string_view>;

class EntryList final {
public:
    using value_type = std::string_view;
    using const_iterator = std::vector<std::string_view>::const_iterator;
    using iterator = const_iterator;

    EntryList() = default;
    EntryList(std::size_t count, std::string_view line);
    EntryList(std::initializer_list<std::string_view> lines);
    // Implicit: a list of lines converts to the same lines.
    template <LineRange Range>
    EntryList(const Range& lines) {
        for (const auto& line : lines) push_back(line);
    }

    // Takes over `bytes`; `lines` point into them.
    EntryList(std::unique_ptr<char[]> bytes, std::vector<std::string_view> lines);

    EntryList(const EntryList& other);
    EntryList& operator=(const EntryList& other);
    EntryList(EntryList&&) noexcept = default;
    EntryList& operator=(EntryList&&) noexcept = default;

    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    std::string_view operator[](std::size_t index) const { return lines_[index]; }
    const_iterator begin() const { return lines_.begin(); }
    const_iterator end() const { return lines_.end(); }
    std::span<const std::string_view> Lines() const { return lines_; }
    // The lines' names as the search reads them: built on first use, then kept in step with
    // every change.
    const Names& SearchNames() const;

    void push_back(std::string_view line);
    void Replace(std::size_t index, std::string_view line);
    void Erase(std::size_t index);
    // `index` may be the list's size: the line then goes to the end.
    void Insert(std::size_t index, std::string_view line);

    template <LineRange Other>
    friend bool operator==(const EntryList& list, const Other& other) {
        auto it = list.begin();
        for (const auto& line : other) {
            if (it == list.end() || *it != std::string_view(line)) return false;
            ++it;
        }
        return it == list.end();
    }

private:
    std::string_view Own(std::string_view line);

    std::unique_ptr<char[]> bytes_;
    std::deque<std::string> owned_;  // a deque: its strings never move, so views stay valid
    std::vector<std::string_view> lines_;
    mutable std::unique_ptr<Names> names_;
};

}  // namespace trevalo::store
