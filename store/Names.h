// What the search reads of an entry line: its name, without the run of spaces before its "|"
// (the separator's 70 spaces), and how the name ended.
#pragma once

#include <string_view>

namespace trevalo::store {

// One line's name as the search sees it. The name is the line's bytes before its first "|" from
// the second byte on, or before a zero byte that comes earlier, or to the line's end.
struct SearchName {
    std::string_view bytes;  // the name with its trailing spaces left out
    bool spaces;             // spaces ended the name, after its first byte
    bool bar;                // the name ended at a "|"

    // The name of `line`, its bytes a view into `line`.
    static SearchName Of(std::string_view line);
};

}  // namespace trevalo::store
