// A fresh folder per test, byte-exact file helpers and folder listings.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "test_support/TempDir.h"

namespace trevalo::reliability {

namespace fs = std::filesystem;

using ::trevalo::test::ReadBytes;
using ::trevalo::test::TempDir;
using ::trevalo::test::WriteBytes;

inline std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(dir)) names.insert(item.path().filename());
    return names;
}

}  // namespace trevalo::reliability
