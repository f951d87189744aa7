// The activation token a --show start asks the Wayland compositor for: given by a compositor
// that has xdg_activation_v1; none, by the deadline at the latest, from one that lacks it, does
// not answer, or is not there.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/WaylandActivation.h"
#include "test_support/TempDir.h"
#include "xdg-activation-v1-server-protocol.h"

namespace trevalo::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kGivenToken = "token-of-the-fake";

// A compositor of libwayland-server's on its own thread, as far as xdg-activation goes.
class FakeCompositor final {
public:
    // Given answers a commit with the token, Missing never advertises the global, and NeverDone
    // takes the commit but sends no answer.
    enum class Activation { Given, Missing, NeverDone };

    FakeCompositor(const char* socketName, Activation activation) : activation_(activation) {
        display_ = wl_display_create();
        // The socket listens before the constructor returns, so a request made right afterwards
        // can connect even if the loop has not started yet.
        EXPECT_EQ(wl_display_add_socket(display_, socketName), 0);
        // The global is made before the thread starts, so the first client already finds it in the
        // registry and the display is not used from two threads.
        if (activation != Activation::Missing)
            wl_global_create(display_, &xdg_activation_v1_interface, 1, this, Bind);
        // Not wl_display_run: a terminate before it starts running would be lost.
        thread_ = std::thread([this] {
            while (!stopping_) {
                // Handlers only queue their events. Flushing before the dispatch, which blocks
                // without a time limit, sends what the previous round queued; otherwise a token
                // could sit unsent while the client waits.
                wl_display_flush_clients(display_);
                wl_event_loop_dispatch(wl_display_get_event_loop(display_), -1);
            }
        });
    }
    ~FakeCompositor() {
        // Set before the wake-up: a loop woken while this is still false would go back into the
        // dispatch and the join could hang.
        stopping_ = true;
        wl_display_terminate(display_);  // wakes the loop
        thread_.join();
        // Only after the join, since the loop uses the display until then. Clients go first
        // because destroying the display does not destroy them.
        wl_display_destroy_clients(display_);
        wl_display_destroy(display_);
    }
    // The thread and the global both hold this object's address, so it must not be copied.
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

    int TokensCommitted() const { return committed_; }

private:
    // The user data starts as the pointer given to wl_global_create; Bind puts it on the
    // activation resource and GetToken hands it on to each token.
    static FakeCompositor* Of(wl_resource* resource) {
        return static_cast<FakeCompositor*>(wl_resource_get_user_data(resource));
    }
    static void Destroy(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

    static void Commit(wl_client*, wl_resource* token) {
        FakeCompositor* self = Of(token);
        // Counted before the answer is sent, so a client that has its token is already included in
        // the count.
        ++self->committed_;
        if (self->activation_ == Activation::Given)
            xdg_activation_token_v1_send_done(token, kGivenToken);
    }
    static void GetToken(wl_client* client, wl_resource* activation, std::uint32_t id) {
        wl_resource* token = wl_resource_create(client, &xdg_activation_token_v1_interface, 1, id);
        wl_resource_set_implementation(token, &kToken, Of(activation), nullptr);
    }
    static void Bind(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
        wl_resource* resource =
            wl_resource_create(client, &xdg_activation_v1_interface, static_cast<int>(version), id);
        wl_resource_set_implementation(resource, &kActivation, data, nullptr);
    }

    // The word struct is needed: the protocol header uses the same name for the request table type
    // and for the wl_interface object passed to wl_resource_create.
    static const struct xdg_activation_token_v1_interface kToken;
    static const struct xdg_activation_v1_interface kActivation;

    const Activation activation_;
    wl_display* display_ = nullptr;
    std::thread thread_;
    std::atomic<int> committed_ = 0;
    std::atomic<bool> stopping_ = false;
};

// Requests the fake ignores still get an empty handler, because libwayland aborts when a client
// calls one whose entry is null.
const struct xdg_activation_token_v1_interface FakeCompositor::kToken {
    .set_serial = [](wl_client*, wl_resource*, std::uint32_t, wl_resource*) {},
    .set_app_id = [](wl_client*, wl_resource*, const char*) {},
    .set_surface = [](wl_client*, wl_resource*, wl_resource*) {}, .commit = Commit,
    .destroy = Destroy,
};
const struct xdg_activation_v1_interface FakeCompositor::kActivation {
    .destroy = Destroy, .get_activation_token = GetToken,
    .activate = [](wl_client*, wl_resource*, const char*, wl_resource*) {},
};

// Sets or removes an environment variable for a test's length.
class ScopedVariable final {
public:
    // A null value unsets the variable. The name is kept as a pointer and must outlive this
    // object; the old value is copied, as setenv may invalidate what getenv returned.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    // Empty when the variable was unset, which is different from set to an empty string.
    std::optional<std::string> old_;
};

class ActivationTokenTest : public ::testing::Test {
protected:
    // The XDG rules ask for a runtime folder that only its owner can access, mode 0700.
    void SetUp() override { fs::permissions(temp_.path(), fs::perms::owner_all); }

    // Declared first, so the path exists when runtime_ takes it and the variables are restored
    // before the folder goes.
    trevalo::test::TempDir temp_;
    ScopedVariable runtime_{"XDG_RUNTIME_DIR", temp_.path().c_str()};
    ScopedVariable display_{"WAYLAND_DISPLAY", "wayland-test"};
    // Unset because libwayland prefers an inherited socket to WAYLAND_DISPLAY, which would bypass
    // the fake.
    ScopedVariable socket_{"WAYLAND_SOCKET", nullptr};
};

TEST_F(ActivationTokenTest, ACompositorWithActivationGivesItsToken) {
    FakeCompositor compositor("wayland-test", FakeCompositor::Activation::Given);
    EXPECT_EQ(RequestWaylandActivationToken(2000ms), kGivenToken);
    // A connection of its own each time, closed again.
    EXPECT_EQ(RequestWaylandActivationToken(2000ms), kGivenToken);
    EXPECT_EQ(compositor.TokensCommitted(), 2);
}

TEST_F(ActivationTokenTest, NoTokenFromACompositorThatGivesNone) {
    for (const auto activation :
         {FakeCompositor::Activation::Missing, FakeCompositor::Activation::NeverDone}) {
        SCOPED_TRACE(static_cast<int>(activation));
        FakeCompositor compositor("wayland-test", activation);
        const auto start = Clock::now();
        EXPECT_EQ(RequestWaylandActivationToken(300ms), "");
        const auto took = Clock::now() - start;
        if (activation == FakeCompositor::Activation::Missing) {
            // Without the global the answer is the registry's: no waiting for the deadline.
            EXPECT_LT(took, 250ms);
            EXPECT_EQ(compositor.TokensCommitted(), 0);
        } else {
            // The lower bound shows that the full 300 ms were waited; the upper one leaves 1200 ms
            // for a busy machine.
            EXPECT_GE(took, 300ms);
            EXPECT_LT(took, 1500ms);
            // One commit shows that the request got as far as asking and that only the answer was
            // missing.
            EXPECT_EQ(compositor.TokensCommitted(), 1);
        }
    }
}

// A socket that takes the connection and never speaks: the wait for the registry ends at the
// deadline.
TEST_F(ActivationTokenTest, ASilentCompositorIsWaitedForUntilTheDeadline) {
    const fs::path path = temp_.path() / "wayland-test";
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most one byte less than the array holds leaves the zeroed last byte as the
    // terminator.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Nothing calls accept: the kernel completes connections from the backlog, so the client
    // connects and then hears nothing.
    ASSERT_EQ(::listen(listening, 4), 0);

    const auto start = Clock::now();
    EXPECT_EQ(RequestWaylandActivationToken(300ms), "");
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 1500ms);
    ::close(listening);
}

TEST_F(ActivationTokenTest, NoDisplayNoToken) {
    // This one would give a token, so an empty result below comes from the environment alone.
    FakeCompositor compositor("wayland-test", FakeCompositor::Activation::Given);
    struct Case {
        const char* display;
        const char* socket;
    };
    const Case cases[] = {
        {nullptr, nullptr},      // not a Wayland session
        {"", nullptr},           // the same
        {"wayland-9", nullptr},  // a display nobody serves
        // A socket handed over for the program's own windows is left to them.
        {"wayland-test", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "(unset)") + " " +
                     (c.socket ? c.socket : "(unset)"));
        ScopedVariable display("WAYLAND_DISPLAY", c.display);
        ScopedVariable socket("WAYLAND_SOCKET", c.socket);
        EXPECT_EQ(RequestWaylandActivationToken(300ms), "");
        if (c.socket) {
            // Connecting through libwayland would consume the descriptor and unset the variable,
            // so its unchanged value shows it was left for the windows.
            EXPECT_STREQ(std::getenv("WAYLAND_SOCKET"), c.socket);
        }
    }
    EXPECT_EQ(compositor.TokensCommitted(), 0);
}

}  // namespace
}  // namespace trevalo::platform
