// The search run step by step, exactly as the user-visible behaviour is defined, for comparing
// the fast implementation against.
#pragma once

#include <string>

#include "store/EntryList.h"

namespace trevalo::store::reference {

struct LiteralOutcome {
    int selected = -1;
    bool notFound = false;  // the field was cleared and the not-found action ran
    long steps = 0;
};

// Throws std::runtime_error when the scan does not end within `maxSteps`.
LiteralOutcome LiteralRunSearch(const EntryList& entries, const std::string& text,
                                long maxSteps = 50'000'000);

}  // namespace trevalo::store::reference
