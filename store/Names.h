// What the search reads of each entry line, packed: the name, without the run of spaces before
// its "|" (the separator's 70 spaces), all names in one buffer. Scanning a million names then
// reads a fifth of the bytes the lines hold. Built from the lines and kept in step with them by
// EntryList.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace trevalo::store {

class Names final {
public:
    // One line's name as the search sees it. The name is the line's bytes before its first "|"
    // from the second byte on, or before a zero byte that comes earlier, or to the line's end.
    struct Name {
        std::string_view bytes;  // the name with its trailing spaces left out
        bool spaces;             // spaces ended the name, after its first byte
        bool bar;                // the name ended at a "|"
    };

    Names() = default;
    explicit Names(const std::vector<std::string_view>& lines);

    std::size_t size() const { return records_.size(); }
    Name operator[](std::size_t index) const;

    void push_back(std::string_view line);
    void Replace(std::size_t index, std::string_view line);
    void Erase(std::size_t index);

    // The name of `line`, its bytes a view into `line`.
    static Name Of(std::string_view line);

private:
    struct Record {
        std::uint64_t offset : 36;
        std::uint64_t size : 26;
        std::uint64_t spaces : 1;
        std::uint64_t bar : 1;
    };
    static constexpr std::uint64_t MaxSize = (std::uint64_t{1} << 26) - 1;

    Record Pack(std::string_view line);

    std::vector<char> bytes_;
    std::vector<Record> records_;
    // Names longer than a record holds (only ever from a hand-edited line of many megabytes)
    // keep their line's bytes; the record's offset is their index here.
    std::vector<std::string_view> long_;
};

}  // namespace trevalo::store
