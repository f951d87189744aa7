// Serialises the saves of one folder's list among the processes of this machine. The lock lives
// in an open handle, so a process that crashes or is killed leaves nothing behind.
#pragma once

#include <cstdint>
#include <filesystem>

namespace trevalo::platform {

class SaveLock final {
public:
    // Waits up to a few seconds for the lock on `folder`; a folder that cannot be locked (a file
    // system without locks, a process holding it that hangs) leaves the lock not held, and the
    // save goes on without it.
    explicit SaveLock(const std::filesystem::path& folder);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    bool Held() const { return held_; }

private:
    std::intptr_t handle_ = -1;
    bool held_ = false;
};

}  // namespace trevalo::platform
