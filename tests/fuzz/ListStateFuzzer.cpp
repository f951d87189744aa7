// Fuzzes the synced list's state files and its merge: arbitrary bytes are read as a state file
// (refused or read back identically after writing), and as list.link lines taken into a state
// as an existing list, a conflict copy and a hand edit, each leaving the state whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "store/LinkFile.h"
#include "store/ListState.h"

namespace {

using trevalo::store::LinkFile;
using trevalo::store::ListState;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

constexpr std::int64_t kNow = 1'800'000'000;

void CheckWhole(const ListState& state) {
    const auto again = ListState::Parse(state.Serialize());
    Check(again.has_value(), "a written state reads back");
    Check(*again == state, "a written state reads back unchanged");
    Check(state.Render().size() == state.Items().size(), "one line per item");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (const auto parsed = ListState::Parse(bytes)) {
        CheckWhole(*parsed);
        ListState merged = *parsed;
        merged.MergeFrom(*parsed, kNow);
        Check(merged.Render() == parsed->Render(), "a state merged with itself is the same");
    }

    // The bytes as a list: the first half taken in, the whole as its hand edit, then the second
    // half as a conflict copy.
    const auto lines = LinkFile::SplitLines(bytes);
    const auto half = LinkFile::SplitLines(bytes.substr(0, size / 2));
    ListState state;
    state.AdoptUnknown(half);
    Check(state.Render() == half, "an existing list is taken in as it is");
    CheckWhole(state);
    state.TakeEdit(lines, kNow);
    Check(state.Render() == lines, "a hand edit gives exactly the edited lines");
    CheckWhole(state);
    state.AdoptUnknown(LinkFile::SplitLines(bytes.substr(size / 2)));
    CheckWhole(state);
    return 0;
}
