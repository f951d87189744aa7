// A Shell for tests: remembers what it was asked to open and answers the connection query with
// whatever the test set, so that windows can be driven without launching anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Shell.h"

// In the platform's namespace, beside the Shell it stands in for.
namespace trevalo::platform {

class RecordingShell final : public Shell {
public:
    struct Opened {
        NativeWindowId owner;
        std::string target;  // the bytes as handed over
        bool operator==(const Opened&) const = default;
    };
    struct FixedOpened {
        NativeWindowId owner;
        FixedTarget target;
        bool operator==(const FixedOpened&) const = default;
    };

    void ShellOpen(NativeWindowId owner, std::string_view target) override {
        opened.push_back({owner, std::string(target)});
        if (!failureOnOpen.empty()) ReportFailure(failureOnOpen);
    }
    void OpenFixed(NativeWindowId owner, FixedTarget target) override {
        fixedOpened.push_back({owner, target});
        if (!failureOnOpen.empty()) ReportFailure(failureOnOpen);
    }
    bool IsConnected() override {
        ++connectionQueries;
        return connected;
    }

    // Delivers `message` to the failure handler as the real shell would.
    void SimulateFailure(const std::string& message) const { ReportFailure(message); }

    std::vector<Opened> opened;
    std::vector<FixedOpened> fixedOpened;
    bool connected = false;
    int connectionQueries = 0;
    std::string failureOnOpen;  // when set, every open reports it
};

}  // namespace trevalo::platform
