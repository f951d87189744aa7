// Entry lines are scanned as the zero-terminated strings they once were: a zero byte ends them.
#include "Entry.h"

namespace trevalo::store {
namespace {

std::string_view UpToZero(std::string_view entry) {
    return entry.substr(0, entry.find('\0'));
}

// Where EditableName stops: the index of the second of the first two spaces in a row. Lines
// without a separator (hand-edited) also stop at their first "|" or at their end.
std::size_t NameEnd(std::string_view line) {
    const bool hasSeparator = line.find(LinkSeparator) != std::string_view::npos;
    const std::size_t doubleSpace = line.find("  ");
    if (hasSeparator) return doubleSpace + 1;  // the separator itself starts with two spaces
    const std::size_t bar = line.find('|');
    const std::size_t end = std::min(bar, line.size());
    return doubleSpace < end ? doubleSpace + 1 : end;
}

}  // namespace

std::string MakeEntry(std::string_view name, std::string_view target) {
    std::string entry;
    entry.reserve(name.size() + LinkSeparator.size() + target.size());
    entry.append(name).append(LinkSeparator).append(target);
    return entry;
}

std::string TargetOf(std::string_view entry) {
    const std::string_view line = UpToZero(entry);
    // After the separator, so a "|" typed into the name cannot shift the target.
    if (const auto sep = line.find(LinkSeparator); sep != std::string_view::npos)
        return std::string(line.substr(sep + LinkSeparator.size()));
    const auto bar = line.find('|');
    return bar == std::string_view::npos ? std::string() : std::string(line.substr(bar + 1));
}

std::string EditableName(std::string_view entry) {
    const std::string_view line = UpToZero(entry);
    return std::string(line.substr(0, NameEnd(line)));
}

std::string EditableTarget(std::string_view entry) {
    const std::string_view line = UpToZero(entry);
    const auto bar = line.find('|', NameEnd(line));
    return bar == std::string_view::npos ? std::string() : std::string(line.substr(bar + 1));
}

}  // namespace trevalo::store
