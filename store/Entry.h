// Entry lines: how a link's name and target are joined into one stored line and taken apart again.
#pragma once

#include <string>
#include <string_view>

namespace trevalo::store {

// 70 spaces push the "|" and the target past the list's visible width, so the list shows names
// only.
inline constexpr std::string_view LinkSeparator =
    "                                                                      |";

std::string MakeEntry(std::string_view name, std::string_view target);

// What gets launched: the text after the separator; for a hand-edited line without one,
// everything after the first "|". A zero byte ends the line.
std::string TargetOf(std::string_view entry);

// The name as the editor receives it: up to and including the first space followed by another
// space (so one trailing space for every line MakeEntry wrote).
std::string EditableName(std::string_view entry);

// The target as the editor receives it: scanning on from where EditableName stopped to the next
// "|".
std::string EditableTarget(std::string_view entry);

}  // namespace trevalo::store
