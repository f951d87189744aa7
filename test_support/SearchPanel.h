// A stand-in for the main window's list and search field, reduced to what the search touches, for
// the tests, the fuzzer and the benchmarks that drive store::Search as the link panel does.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "store/EntryList.h"
#include "store/Search.h"

namespace trevalo::store::test {

// Clearing the field runs the search again, as the field's change event does. The list is the
// panel's own `entries` unless it was built over a list kept elsewhere.
struct SearchPanel final {
    SearchPanel() = default;
    explicit SearchPanel(const EntryList& shown) : shared(&shown) {}

    EntryList entries;
    const EntryList* shared = nullptr;
    std::string text;
    int selected = -1;
    int runs = 0;
    int notFoundRuns = 0;
    // Above zero: a search nested deeper than this aborts, so a search that keeps running itself
    // is reported instead of overflowing the stack.
    int nestingLimit = 0;

    const EntryList& Entries() const { return shared ? *shared : entries; }
    int Selected() const { return selected; }
    void Select(int index) {
        selected = index >= 0 && index < static_cast<int>(Entries().size()) ? index : -1;
    }
    std::string Text() const { return text; }
    void Clear() {
        if (text.empty()) return;  // no change, no change event
        text.clear();
        Run();
    }

    // One search for the current text.
    void Run() {
        ++runs;
        if (++depth_ > nestingLimit && nestingLimit > 0) {
            std::fprintf(stderr, "the search keeps running itself\n");
            std::abort();
        }
        Select(0);
        if (const auto found = Search(Entries(), text)) {
            Select(*found);
        } else {
            Clear();
            Select(0);
            ++notFoundRuns;
        }
        --depth_;
    }
    void Type(std::string newText) {
        text = std::move(newText);
        Run();
    }

private:
    int depth_ = 0;
};

}  // namespace trevalo::store::test
