// A line's name for the search: one pass over the name, then the spaces at its end left out.
#include "Names.h"

#include <cstring>

#include "Entry.h"

namespace trevalo::store {

SearchName SearchName::Of(std::string_view line) {
    const std::size_t size = line.size();
    const void* barAt = size > 1 ? std::memchr(line.data() + 1, '|', size - 1) : nullptr;
    std::size_t end =
        barAt ? static_cast<std::size_t>(static_cast<const char*>(barAt) - line.data()) : size;
    bool bar = barAt != nullptr;
    if (const void* zero = std::memchr(line.data(), '\0', end)) {
        end = static_cast<std::size_t>(static_cast<const char*>(zero) - line.data());
        bar = false;
    }
    // Spaces from the second byte on: what matters of them is that there are some. Most names
    // end in the separator's 70.
    std::size_t kept = end;
    constexpr std::size_t Separator = LinkSeparator.size() - 1;
    if (bar && kept > Separator &&
        std::memcmp(line.data() + kept - Separator, LinkSeparator.data(), Separator) == 0)
        kept -= Separator;
    while (kept > 1 && line[kept - 1] == ' ') --kept;
    return {line.substr(0, kept), kept != end, bar};
}

}  // namespace trevalo::store
