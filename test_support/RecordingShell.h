// A Shell for tests: remembers what it was asked to open and answers the connection query with
// whatever the test set, so that windows can be driven without launching anything.
#pragma once

#include <optional>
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
        if (failureOnOpen) ReportFailure(*failureOnOpen);
    }
    void OpenFixed(NativeWindowId owner, FixedTarget target) override {
        fixedOpened.push_back({owner, target});
        if (failureOnOpen) ReportFailure(*failureOnOpen);
    }
    bool IsConnected() override {
        ++connectionQueries;
        return connected;
    }

    // Delivers `failure` to the failure handler as the real shell would.
    void SimulateFailure(const ShellFailure& failure) const { ReportFailure(failure); }

    std::vector<Opened> opened;
    std::vector<FixedOpened> fixedOpened;
    bool connected = false;
    int connectionQueries = 0;
    std::optional<ShellFailure> failureOnOpen;  // when set, every open reports it
};

}  // namespace trevalo::platform
