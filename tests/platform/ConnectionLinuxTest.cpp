// The connection check on Linux: NetworkManager's overall state when the service answers on the
// system bus, the kernel's routing table otherwise. A private message bus stands in for the
// system bus, and a stand-in NetworkManager on it answers with a state the test sets.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/Shell.h"
#include "test_support/EventWait.h"

namespace trevalo::platform::test {
namespace {

using trevalo::test::WaitFor;

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kPath = QStringLiteral("/org/freedesktop/NetworkManager");

// Answers only what the check asks: Properties.Get of the manager's State.
class StandInNetworkManager final : public QDBusVirtualObject {
public:
    std::atomic<uint> state{0};
    std::atomic<int> asked{0};

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QVariantList args = message.arguments();
        if (message.interface() != u"org.freedesktop.DBus.Properties" ||
            message.member() != u"Get" || args.size() != 2 || args[0].toString() != kService ||
            args[1].toString() != u"State")
            return false;
        ++asked;
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(state.load()))));
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

// A message bus of its own, ended with the test; the process's system bus is pointed at it
// before Qt first connects to one.
class PrivateSystemBus final {
public:
    PrivateSystemBus() {
        QProcess daemon;
        daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--fork"), QStringLiteral("--nopidfile"),
             QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
        if (!daemon.waitForFinished(10000) || daemon.exitCode() != 0) return;
        const QList<QByteArray> lines = daemon.readAllStandardOutput().trimmed().split('\n');
        if (lines.size() != 2) return;
        address_ = QString::fromUtf8(lines[0].trimmed());
        pid_ = lines[1].trimmed().toInt();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8());
    }
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;
    ~PrivateSystemBus() {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }

    const QString& Address() const { return address_; }

private:
    QString address_;
    int pid_ = 0;
};

TEST(ConnectionLinuxTest, FollowsNetworkManagerAndFallsBackToTheRoutingTable) {
    PrivateSystemBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    const std::unique_ptr<Shell> shell = CreateSystemShell();

    // No NetworkManager on the bus: the routing table answers.
    const bool routingTable = shell->IsConnected();

    QThread serviceThread;
    StandInNetworkManager manager;
    manager.moveToThread(&serviceThread);
    serviceThread.start();
    {
        QDBusConnection service =
            QDBusConnection::connectToBus(bus.Address(), QStringLiteral("stand-in"));
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(service.registerVirtualObject(kPath, &manager));
        ASSERT_TRUE(service.registerService(kService));

        const struct {
            uint state;
            const char* name;
            bool connected;
        } cases[] = {
            {70, "connected, global", true},
            {60, "connected, site only", false},
            {50, "connected, local only", false},
            {30, "disconnecting", false},
            {20, "disconnected", false},
            // Nothing to go by: the routing table decides.
            {0, "unknown", routingTable},
            {10, "asleep", routingTable},
            {40, "connecting", routingTable},
            {99, "a state unknown to this program", routingTable},
        };
        QObject context;
        for (const auto& c : cases) {
            manager.state = c.state;
            const int asked = manager.asked;
            EXPECT_EQ(shell->IsConnected(), c.connected) << c.name;
            EXPECT_EQ(manager.asked, asked + 1) << c.name;

            // Asked without waiting: the answer comes from the event loop, after the call.
            std::optional<bool> answer;
            shell->CheckConnection(context, [&answer](bool connected) { answer = connected; });
            EXPECT_FALSE(answer.has_value()) << c.name;
            ASSERT_TRUE(WaitFor([&answer] { return answer.has_value(); })) << c.name;
            EXPECT_EQ(*answer, c.connected) << c.name;
            EXPECT_EQ(manager.asked, asked + 2) << c.name;
        }
        service.unregisterService(kService);
        service.unregisterObject(kPath);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
    serviceThread.quit();
    serviceThread.wait();

    // The service gone again: the routing table, not the last state heard (one that would say
    // otherwise).
    manager.state = routingTable ? 20 : 70;
    EXPECT_EQ(shell->IsConnected(), routingTable);
}

}  // namespace
}  // namespace trevalo::platform::test
