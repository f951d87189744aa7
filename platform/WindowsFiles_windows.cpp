// Error texts from FormatMessageW converted to UTF-8; identities from the file information of
// an open handle.
#include <windows.h>

#include <string>

#include "WindowsFiles.h"

namespace trevalo::platform {
namespace {

// Turns Windows error codes into std::system_error exceptions with UTF-8 text, and an open handle
// into a FileIdentity. The throwing functions pair a code with one shared category object, whose
// message() asks the system for the text. IdentityOfHandle combines two queries of the same handle
// and throws through that path when either fails.
class WindowsErrorCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int code) const override {
        wchar_t* buffer = nullptr;
        // With the allocate flag the system puts the address of its own block into buffer, hence
        // the cast here and the LocalFree below. The returned length leaves out the closing zero.
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        std::string text;
        if (length > 0) {
            const int size = ::WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length),
                                                   nullptr, 0, nullptr, nullptr);
            text.resize(static_cast<std::size_t>(size));
            ::WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(), size,
                                  nullptr, nullptr);
        }
        if (buffer) ::LocalFree(buffer);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        return text.empty() ? "Windows error " + std::to_string(code) : text;
    }

    std::error_condition default_error_condition(int code) const noexcept override {
        // Lets these codes compare with std::errc values just as system_category's codes do.
        return std::system_category().default_error_condition(code);
    }
};

}  // namespace

const std::error_category& WindowsCategory() {
    // Categories compare by address, so equal codes match only while they all refer to this single
    // object.
    static const WindowsErrorCategory category;
    return category;
}

void ThrowWindowsError(unsigned long code) {
    throw std::system_error(static_cast<int>(code), WindowsCategory());
}

void ThrowLastWindowsError() {
    ThrowWindowsError(::GetLastError());
}

namespace {

// FILETIME counts 100 ns from 1601.
std::int64_t Nanoseconds(std::int64_t fileTime) {
    constexpr std::int64_t from1601To1970 = 116444736000000000;
    // A file time of 116444736010000000 is 10000000 units past 1970, which gives 1000000000 ns,
    // one second.
    return (fileTime - from1601To1970) * 100;
}

}  // namespace

FileIdentity IdentityOfHandle(void* handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) ThrowLastWindowsError();
    // The first structure has no change time, so a second query supplies it.
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        ThrowLastWindowsError();
    const auto join = [](DWORD high, DWORD low) {
        // The high half is widened first, because shifting a 32-bit DWORD by 32 is undefined.
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    return {info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
            join(info.nFileSizeHigh, info.nFileSizeLow), Nanoseconds(basic.LastWriteTime.QuadPart),
            Nanoseconds(basic.ChangeTime.QuadPart)};
}

}  // namespace trevalo::platform
