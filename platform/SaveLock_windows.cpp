// Windows: a named mutex per folder in the session's namespace; a process that ends while holding
// it leaves it abandoned, which the next waiter takes as its own.
#include "SaveLock.h"

#include <windows.h>

#include <cwctype>
#include <string>

namespace trevalo::platform {

SaveLock::SaveLock(const std::filesystem::path& folder) {
    std::error_code ec;
    std::wstring key =
        std::filesystem::absolute(folder.empty() ? "." : folder, ec).lexically_normal().wstring();
    for (auto& c : key) c = static_cast<wchar_t>(std::towlower(c));
    // FNV-1a: the same name in every build of the program.
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : key) {
        hash ^= static_cast<std::uint64_t>(c);
        hash *= 1099511628211ull;
    }
    const std::wstring name = L"Local\\trevalo-save-" + std::to_wstring(hash);
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex) return;
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
    const DWORD waited = ::WaitForSingleObject(mutex, 5000);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

SaveLock::~SaveLock() {
    if (handle_ == -1) return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
    if (held_) ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
}

}  // namespace trevalo::platform
