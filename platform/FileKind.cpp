// Messages in the form of the system's own ("Is a directory"): a sentence part without a full
// stop.
#include "FileKind.h"

#include <string>

namespace trevalo::platform {
namespace {

// Two error categories turn a small integer code into a sentence part, and the two functions below
// wrap them in a std::system_error. The FileKind value itself travels as the code and is cast back
// when the message is built. Each function keeps its category in a static because
// std::error_category compares by address, so errors from one function share a category.
class FileKindCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "file kind"; }

    std::string message(int code) const override {
        switch (static_cast<FileKind>(code)) {
            case FileKind::NamedPipe:
                return "Is a named pipe (FIFO), not a regular file";
            case FileKind::CharacterDevice:
                return "Is a character device, not a regular file";
            case FileKind::BlockDevice:
                return "Is a block device, not a regular file";
            case FileKind::Socket:
                return "Is a socket, not a regular file";
            case FileKind::Other:
                break;
        }
        return "Is not a regular file";
    }
};

class FolderCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "folder"; }
    std::string message(int) const override { return "The folder it is in has been deleted"; }
};

}  // namespace

std::system_error FolderDeleted() {
    static const FolderCategory category;
    // Any nonzero code would do, as message() ignores it; zero would make the error code test as
    // success.
    return std::system_error(1, category);
}

std::system_error NotARegularFile(FileKind kind) {
    static const FileKindCategory category;
    return std::system_error(static_cast<int>(kind), category);
}

}  // namespace trevalo::platform
