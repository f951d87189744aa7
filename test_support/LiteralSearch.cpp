// One loop iteration per scan step, with the state variables of the step rules. Lines end at a
// zero byte; the end of a line counts as its "|"; a zero character never matches; moving on from
// the last entry starts a new pass over the list.
#include "LiteralSearch.h"

#include <stdexcept>

namespace trevalo::store::reference {

LiteralOutcome LiteralRunSearch(const EntryList& entries, const std::string& text, long maxSteps) {
    LiteralOutcome out;
    const int count = static_cast<int>(entries.size());
    std::string field = text;
    if (count == 0) {
        out.notFound = !field.empty();
        return out;
    }

    // Character at a 1-based position; 0 before the start, past the end or past a zero byte.
    auto at = [](const std::string& s, long pos) -> char {
        if (pos < 1 || pos > static_cast<long>(s.size())) return '\0';
        for (long i = 0; i < pos; ++i)
            if (s[i] == '\0') return '\0';
        return s[pos - 1];
    };
    auto isEnd = [](char c) { return c == '|' || c == '\0'; };

    int selected = 0;
    std::string searchItem(entries[0]);
    std::string searchQuery = field;
    long itemPos = 1;
    long queryPos = 1;
    int passCount = 0;
    std::string matchText;

    while (field != matchText) {
        if (++out.steps > maxSteps) throw std::runtime_error("search did not end");
        // End of list.
        if (selected == count - 1 && isEnd(at(searchItem, itemPos))) {
            ++passCount;
            matchText.clear();
            searchQuery = field;
            selected = 0;
            searchItem = entries[0].str();
            itemPos = 1;
            queryPos = 1;
        }
        // End of a name.
        {
            const char c = at(searchItem, itemPos);
            const char q = searchQuery[queryPos - 1];
            const bool differs = c == '\0' || c != q;
            if (differs && isEnd(c)) {
                matchText.clear();
                if (selected == count - 1) {
                    ++passCount;
                    selected = 0;
                } else {
                    ++selected;
                }
                searchItem = entries[selected].str();
                itemPos = 1;
                queryPos = 1;
            }
        }
        // Match.
        {
            const char c = at(searchItem, itemPos);
            if (c != '\0' && c == searchQuery[queryPos - 1]) {
                matchText.push_back(c);
                itemPos = 1;
                ++queryPos;
            }
        }
        // Not found.
        if (passCount == 2) {
            itemPos = 1;
            passCount = 0;
            queryPos = 1;
            selected = 0;
            searchItem = entries[0].str();
            matchText.clear();
            field.clear();  // the run this starts selects entry 0 and ends at once
            out.notFound = true;
        }
        ++itemPos;
    }
    out.selected = selected;
    return out;
}

}  // namespace trevalo::store::reference
