// Text as the list file holds it: the tests write their names and targets as UTF-16 literals.
#pragma once

#include <string>
#include <string_view>

#include "platform/Cp1251.h"

namespace trevalo::test {

inline std::string Cp(std::u16string_view text) {
    return platform::EncodeCp1251(text);
}

}  // namespace trevalo::test
