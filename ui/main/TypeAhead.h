// The list's own type-ahead: typed characters build a prefix that selects the first entry
// beginning with it, whatever the letter case.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "store/EntryList.h"

namespace trevalo::ui {

class TypeAhead final {
public:
    // Milliseconds on a steady clock.
    using Clock = std::function<std::int64_t()>;

    explicit TypeAhead(Clock clock = SteadyMilliseconds);

    // One typed character (`backspace` for the Backspace key): the prefix is emptied first when
    // 500 ms or more passed since the previous key. Returns the index to select: the first entry
    // starting with the prefix, 0 for an empty prefix, nothing when no entry matches.
    std::optional<int> Type(QChar character, bool backspace, const store::EntryList& entries);

    static std::int64_t SteadyMilliseconds();

private:
    Clock clock_;
    QString prefix_;
    std::optional<std::int64_t> last_;
};

}  // namespace trevalo::ui
