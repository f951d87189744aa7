// The link list in memory: its entry lines, given back exactly as stored. Most lines hold the
// separator of exactly 70 spaces and "|"; once packed, such a line keeps only the bytes before and
// after it, which more than halves the memory a long list takes. A loaded file's lines stay in its
// buffer, so loading costs little more than reading the file; packing moves them up within it.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "Entry.h"
#include "Names.h"

namespace trevalo::store {

// One line of the list, as the bytes before the separator and those after it when the list keeps
// it without the separator, or as the whole line. Points into the list: valid until the list
// changes or is packed.
class Line final {
public:
    Line() = default;
    // Implicit: the bytes of a whole line (a view, a string, a literal) are a line.
    template <typename Bytes>
    requires std::convertible_to<const Bytes&, std::string_view> Line(const Bytes& whole)
        : head_(std::string_view(whole)) {}
    // `head`, LinkSeparator, `tail`.
    Line(std::string_view head, std::string_view tail)
        : head_(head), tail_(tail), separated_(true) {}

    std::size_t size() const {
        return separated_ ? head_.size() + LinkSeparator.size() + tail_.size() : head_.size();
    }
    bool empty() const { return size() == 0; }
    std::string str() const;
    explicit operator std::string() const { return str(); }
    void AppendTo(std::string& out) const;
    // Up to `count` bytes from `pos` (at most size()).
    std::string substr(std::size_t pos, std::size_t count = std::string::npos) const;

    // The bytes before the separator, or the whole line; those after it; whether it was left out
    // between them.
    std::string_view Head() const { return head_; }
    std::string_view Tail() const { return tail_; }
    bool Separated() const { return separated_; }

    // The line's bytes in at most three pieces, in order, none of them empty.
    template <typename Take>
    void ForEachPiece(Take&& take) const {
        if (!head_.empty()) take(head_);
        if (!separated_) return;
        take(LinkSeparator);
        if (!tail_.empty()) take(tail_);
    }

    // Byte for byte, however either is stored.
    friend bool operator==(const Line& a, const Line& b);

private:
    std::string_view head_;
    std::string_view tail_;
    bool separated_ = false;
};

std::ostream& operator<<(std::ostream& out, const Line& line);

// Anything that holds lines: a vector of strings, a braced list, another EntryList.
template <typename R>
concept LineRange = std::ranges::input_range<R> &&
    (std::convertible_to<std::ranges::range_reference_t<R>, std::string_view> ||
     std::same_as<std::ranges::range_value_t<R>, Line>);

class EntryList final {
public:
    class const_iterator final {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Line;
        using difference_type = std::ptrdiff_t;
        using reference = Line;
        using pointer = void;

        const_iterator() = default;
        Line operator*() const { return (*list_)[index_]; }
        Line operator[](difference_type n) const { return (*list_)[Shifted(n)]; }
        const_iterator& operator++() { return *this += 1; }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        const_iterator& operator--() { return *this -= 1; }
        const_iterator operator--(int) {
            const_iterator was = *this;
            --*this;
            return was;
        }
        const_iterator& operator+=(difference_type n) {
            index_ = Shifted(n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.index_ == b.index_;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.index_ <=> b.index_;
        }

    private:
        friend class EntryList;
        const_iterator(const EntryList* list, std::size_t index) : list_(list), index_(index) {}
        std::size_t Shifted(difference_type n) const {
            return static_cast<std::size_t>(static_cast<difference_type>(index_) + n);
        }

        const EntryList* list_ = nullptr;
        std::size_t index_ = 0;
    };
    using value_type = Line;
    using iterator = const_iterator;

    // A loaded file's bytes. From malloc, so that packing the list in them can give back what it
    // no longer needs.
    struct FreeBytes final {
        void operator()(char* bytes) const { std::free(bytes); }
    };
    using Bytes = std::unique_ptr<char[], FreeBytes>;
    // Throws std::bad_alloc.
    static Bytes AllocateBytes(std::size_t size);

    EntryList() = default;
    EntryList(std::size_t count, std::string_view line);
    EntryList(std::initializer_list<std::string_view> lines);
    // Implicit: a list of lines converts to the same lines.
    template <LineRange Range>
    EntryList(const Range& lines) {
        for (const auto& line : lines) push_back(line);
    }

    // Takes over the `size` bytes at `bytes`; `lines` point into them. The lines stay unpacked
    // until Pack().
    EntryList(Bytes bytes, std::size_t size, const std::vector<std::string_view>& lines);

    // A copy is packed, in one buffer of its own.
    EntryList(const EntryList& other);
    EntryList& operator=(const EntryList& other);
    EntryList(EntryList&&) noexcept = default;
    EntryList& operator=(EntryList&&) noexcept = default;

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    Line operator[](std::size_t index) const {
        const Record& record = records_[index];
        if (!record.Packed()) return std::string_view(record.data, record.size);
        const std::size_t head = record.HeadSize();
        return {std::string_view(record.data, head),
                std::string_view(record.data + head, record.size - head)};
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The name of line `index` as the search reads it, its bytes a view into the list. Cheapest
    // for a line stored without its separator.
    SearchName NameForSearch(std::size_t index) const {
        const Record& record = records_[index];
        if (!record.Plain()) return OtherName(record);
        // A plain line's name is what stands before its separator.
        std::size_t kept = record.HeadSize();
        while (kept > 1 && record.data[kept - 1] == ' ') --kept;
        return {std::string_view(record.data, kept), true, true};
    }

    // Stores every loaded line that holds the separator without it, moving the lines up in the
    // loaded file's buffer and giving back its end. Lines added or changed since loading are
    // stored that way already. Every Line taken from the list before is invalid afterwards.
    void Pack();
    // True when no line is stored whole that could be stored without its separator.
    bool Packed() const { return !unpacked_; }

    void push_back(const Line& line);
    void Replace(std::size_t index, const Line& line);
    void Erase(std::size_t index);
    // `index` may be the list's size: the line then goes to the end.
    void Insert(std::size_t index, const Line& line);

    template <LineRange Other>
    friend bool operator==(const EntryList& list, const Other& other) {
        auto it = list.begin();
        for (const auto& line : other) {
            if (it == list.end() || !(*it == Line(line))) return false;
            ++it;
        }
        return it == list.end();
    }

private:
    // 16 bytes a line: where its stored bytes are, how many, and whether the separator was
    // left out after the first HeadSize() of them.
    struct Record {
        static constexpr std::uint32_t PackedBit = std::uint32_t{1} << 31;
        // Packed, and its name as the search reads it is its head (see NameForSearch).
        static constexpr std::uint32_t PlainBit = std::uint32_t{1} << 30;
        static constexpr std::uint32_t HeadMask = PlainBit - 1;

        const char* data;
        std::uint32_t size;  // the bytes at `data`
        std::uint32_t head;  // the bits above, and the head's size when packed

        bool Packed() const { return (head & PackedBit) != 0; }
        bool Plain() const { return (head & PlainBit) != 0; }
        std::size_t HeadSize() const { return head & HeadMask; }
    };

    // How the whole line `bytes` is best stored; its data still point to `bytes`.
    static Record Plan(std::string_view bytes);
    // Stores `line` in the list's own buffers.
    Record Own(const Line& line);
    char* Allocate(std::size_t size);
    static SearchName OtherName(const Record& record);

    bool Loaded(const Record& record) const;

    std::vector<Record> records_;
    Bytes loaded_;  // the loaded file's bytes
    std::size_t loadedSize_ = 0;
    bool unpacked_ = false;  // lines in `loaded_` may still hold their separators
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;  // the unused end of the last block
    std::size_t left_ = 0;
};

}  // namespace trevalo::store
