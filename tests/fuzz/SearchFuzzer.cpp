// Fuzzes the name search: arbitrary lists and search texts, the result compared with the
// step-by-step scan, which also proves that the search ends; the same lines also searched as a
// loaded list holds them, before and after packing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/Entry.h"
#include "store/Search.h"
#include "test_support/LiteralSearch.h"
#include "test_support/SearchPanel.h"

namespace {

namespace store = trevalo::store;

// Sizes that keep the step-by-step scan (quadratic in the line length) fast.
constexpr std::size_t MaxEntries = 24;
constexpr std::size_t MaxLine = 160;
constexpr std::size_t MaxQuery = 12;

using Panel = store::test::SearchPanel;

// Input layout: query, then entries, separated by 0x0A. A first byte 0x01 builds every entry
// with MakeEntry from "name\ttarget", as the editor does.
void Parse(std::string_view bytes, Panel& panel) {
    bool made = false;
    if (!bytes.empty() && bytes[0] == '\x01') {
        made = true;
        bytes.remove_prefix(1);
    }
    auto next = [&bytes]() {
        const auto cut = bytes.find('\n');
        std::string_view part = bytes.substr(0, cut);
        bytes = cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);
        return part;
    };
    panel.text = std::string(next().substr(0, MaxQuery));
    bool more = !bytes.empty();
    while (more && panel.entries.size() < MaxEntries) {
        more = bytes.find('\n') != std::string_view::npos;
        std::string_view line = next().substr(0, MaxLine);
        if (made) {
            const auto tab = line.find('\t');
            panel.entries.push_back(store::MakeEntry(
                line.substr(0, tab),
                tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1)));
        } else {
            panel.entries.push_back(line);
        }
    }
}

// `lines` in one buffer, as a list read from a file holds them.
store::EntryList Loaded(const store::EntryList& lines) {
    std::string bytes;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (const store::Line line : lines) {
        spans.emplace_back(bytes.size(), line.size());
        line.AppendTo(bytes);
    }
    auto buffer = store::EntryList::AllocateBytes(bytes.size());
    if (!bytes.empty()) std::memcpy(buffer.get(), bytes.data(), bytes.size());
    std::vector<std::string_view> views;
    for (const auto& [at, size] : spans) views.emplace_back(buffer.get() + at, size);
    return store::EntryList(std::move(buffer), bytes.size(), views);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Panel panel;
    panel.nestingLimit = 2;  // the search and the one its clearing of the field runs
    Parse(std::string_view(reinterpret_cast<const char*>(data), size), panel);
    const std::string query = panel.text;

    store::reference::LiteralOutcome expected;
    try {
        expected = store::reference::LiteralRunSearch(panel.entries, query, 5'000'000);
    } catch (const std::runtime_error&) {
        std::fprintf(stderr, "the step-by-step search does not end\n");
        std::abort();
    }

    panel.selected = 7;  // whatever was selected before
    panel.Run();
    bool ok = panel.selected == expected.selected &&
              (panel.notFoundRuns == 1) == expected.notFound && panel.notFoundRuns <= 1 &&
              panel.text == (expected.notFound ? std::string() : query);

    // The same lines as a loaded list holds them: whole, then packed.
    store::EntryList loaded = Loaded(panel.entries);
    for (const bool pack : {false, true}) {
        if (pack) loaded.Pack();
        Panel again(loaded);
        again.nestingLimit = 2;
        again.text = query;
        again.Run();
        ok = ok && again.selected == expected.selected &&
             (again.notFoundRuns == 1) == expected.notFound;
    }
    if (!ok) {
        std::fprintf(stderr, "selected %d, expected %d; not-found runs %d, expected %d\n",
                     panel.selected, expected.selected, panel.notFoundRuns,
                     expected.notFound ? 1 : 0);
        std::abort();
    }
    return 0;
}
