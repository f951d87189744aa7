// Reading the kernel's route tables and the desktop's application entries.
#include "platform/LinuxDesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trevalo::platform::desktop {
namespace {

using Names = std::vector<std::string>;

constexpr char kIpv4Header[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT   \n";

TEST(DefaultRouteInterfacesTest, FindsUsableDefaultRoutes) {
    const struct {
        const char* name;
        std::string ipv4;
        std::string ipv6;
        Names expected;
    } cases[] = {
        {"IPv4 default via a gateway",
         std::string(kIpv4Header) +
             "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0   \n"
             "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0   \n",
         "", Names{"eth0"}},
        {"point-to-point default without a gateway",
         std::string(kIpv4Header) + "ppp0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
         "", Names{"ppp0"}},
        {"only the local network",
         std::string(kIpv4Header) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
         "", Names{}},
        {"destination zero but a narrower mask",
         std::string(kIpv4Header) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t000000FF\t0\t0\t0\n",
         "", Names{}},
        {"default route that is not up",
         std::string(kIpv4Header) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
         "", Names{}},
        {"rejecting default route",
         std::string(kIpv4Header) + "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n",
         "", Names{}},
        {"IPv6 default; the loopback's unreachable route does not count", "",
         "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
         "00000000000000000000000000000000 00000100 00000002 00000000 00000001     eth0\n"
         "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
         "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wlan0\n"
         "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
         "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n",
         Names{"wlan0"}},
        {"IPv6 prefix that only starts with zeros", "",
         "00000000000000000000000000000000 08 00000000000000000000000000000000 00 "
         "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n",
         Names{}},
        {"both tables, each interface once",
         std::string(kIpv4Header) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
         "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n"
         "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
         "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wg0\n",
         Names{"eth0", "wg0"}},
        {"loopback default",
         std::string(kIpv4Header) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
         "", Names{}},
        {"empty or unreadable tables", "", "", Names{}},
        {"truncated and garbled lines",
         std::string(kIpv4Header) + "eth0\t00000000\t010200C0\n"
                                    "eth1\t00000000\t010200C0\tzz\t0\t0\t0\t00000000\t0\t0\t0\n"
                                    "eth2\t00000000\t010200C0\t0003\t0\t0\t0\t00000000",
         "00000000000000000000000000000000 00 short\n", Names{"eth2"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultRouteInterfaces(c.ipv4, c.ipv6), c.expected) << c.name;
    }
}

TEST(SplitExecTest, UndoesQuotingAndDropsFieldCodes) {
    const struct {
        QString exec;
        QStringList expected;
    } cases[] = {
        {"gedit %U", {"gedit"}},
        {"\"/opt/My Editor/bin/edit\" --new-window %f",
         {"/opt/My Editor/bin/edit", "--new-window"}},
        {"app --file=%f -x", {"app", "--file=", "-x"}},
        {"app %i %c %k   -x", {"app", "-x"}},
        {"app \"100%%\" 50%", {"app", "100%", "50%"}},
        {R"(sh -c "echo \"\$HOME\" \`id\` \\")", {"sh", "-c", R"(echo "$HOME" `id` \)"}},
        {"app \"\"", {"app", ""}},
        {"app \t two\tthree ", {"app", "two", "three"}},
        {"app \"unterminated", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitExec(c.exec), c.expected) << c.exec.toStdString();
    }
}

TEST(ParseDesktopEntryTest, TakesExecAndTerminalFromTheMainGroup) {
    const QString entry = QStringLiteral(
        "# comment\n"
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Editor\n"
        "Exec = \"/opt/a\\\\\\\\b/edit\"\\s--flag %F\n"
        "Terminal=true\n"
        "\n"
        "[Desktop Action new-window]\n"
        "Exec=edit --other\n");
    const DesktopCommand command = ParseDesktopEntry(entry);
    EXPECT_EQ(command.argv, (QStringList{"/opt/a\\b/edit", "--flag"}));
    EXPECT_TRUE(command.terminal);

    const DesktopCommand plain = ParseDesktopEntry("[Desktop Entry]\r\nExec=vi %f\r\n");
    EXPECT_EQ(plain.argv, QStringList{"vi"});
    EXPECT_FALSE(plain.terminal);

    EXPECT_TRUE(ParseDesktopEntry("[Desktop Action x]\nExec=edit\n").argv.isEmpty());
    EXPECT_TRUE(ParseDesktopEntry("[Desktop Entry]\nName=No command\n").argv.isEmpty());
}

}  // namespace
}  // namespace trevalo::platform::desktop
