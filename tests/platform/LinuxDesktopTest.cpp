// Reading the kernel's route tables and the desktop's application entries.
#include "platform/LinuxDesktop.h"

#include "TestFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trevalo::platform::desktop {
namespace {

using Names = std::vector<std::string>;

// Feeds literal text to the parsers behind the Linux desktop code and compares the complete
// result, so the outcome does not hang on the network or the applications of the machine that runs
// it. Each test keeps its inputs in a table, or in one sample entry, and names the case when it
// fails. Desktop entries are checked in three layers: an Exec line alone, a whole entry whose Exec
// first goes through the file's own escapes, and the bounded read of an entry from disk. Only that
// last layer creates files, in a temporary folder.
constexpr char kIpv4Header[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT   \n";

// An IPv4 row counts when its destination and its mask are both zero and its flags allow it. Flags
// 0001 and 0003 are accepted; 0002 lacks the "up" bit, and 0201 adds the reject bit to it.
TEST(DefaultRouteInterfacesTest, FindsUsableDefaultRoutes) {
    const struct {
        const char* name;
        // The IPv4 table starts with a header line, which must not be taken for a route. A row may
        // break off after the mask: eth2 in the last case has neither the later columns nor a line
        // end and still counts, while eth0, cut off before its flags, does not.
        std::string ipv4;
        // The IPv6 table has no header. Its second column is the prefix length in hexadecimal, and
        // it must be 00: an all-zero destination with length 08 is a narrower route, not the
        // default one.
        std::string ipv6;
        // The order is part of the result: interfaces of the IPv4 table come first, then those
        // that only the IPv6 table adds. With eth0 in both tables and wg0 in the second, the
        // answer is eth0, wg0.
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

// The states with no verdict leave it to the routing table.
TEST(ConnectedByNetworkManagerStateTest, OnlyGlobalAccessCountsAndUnsettledStatesHaveNoVerdict) {
    // Only 70 means connected, and 60, 50, 30 and 20 mean not connected. The unlisted number 99
    // gives no value, like 0, 10 and 40, so an unknown state is not mistaken for being offline.
    const struct {
        unsigned state;
        std::optional<bool> connected;
    } cases[] = {
        {70, true},        {60, false},        {50, false},        {30, false},        {20, false},
        {0, std::nullopt}, {10, std::nullopt}, {40, std::nullopt}, {99, std::nullopt},
    };
    // Optionals are compared here, so "not connected" and "no verdict" are different answers and
    // cannot stand in for each other.
    for (const auto& c : cases)
        EXPECT_EQ(ConnectedByNetworkManagerState(c.state), c.connected) << "state " << c.state;
}

// Exec lines as the freedesktop.org Desktop Entry standard reads them, with no file to open.
TEST(ExpandExecTest, UndoesQuotingAndExpandsFieldCodes) {
    // These are the values that %i, %c and %k expand to, in this order. The spaces in the name and
    // the path show that an expanded value stays one argument and is not split again.
    const ExecFields fields{"accessories-text-editor", "Мой редактор", "/apps/My Editor.desktop"};
    // With empty values a code vanishes together with what it would add: "%i" gives no lone
    // "--icon", and "%k" gives no empty argument. Inside a longer word only the code goes, so
    // "--title=%c" leaves "--title=".
    const ExecFields none;
    const struct {
        QString exec;
        // A reference, so the two objects above must be declared before the table and outlive it.
        const ExecFields& fields;
        QStringList expected;  // empty: the line is invalid
    } cases[] = {
        {"gedit %U", fields, {"gedit"}},
        {"\"/opt/My Editor/bin/edit\" --new-window %f",
         fields,
         {"/opt/My Editor/bin/edit", "--new-window"}},
        {"app --file=%f -x", fields, {"app", "--file=", "-x"}},
        // File codes stand for no argument, quoted or not; quotes alone are an empty argument.
        {"app \"%f\" \"%U\" -x", fields, {"app", "-x"}},
        {"app \"\"", fields, {"app", ""}},
        {"app %i", fields, {"app", "--icon", "accessories-text-editor"}},
        {"app %i -x", none, {"app", "-x"}},
        {"app %c", fields, {"app", "Мой редактор"}},
        {"app --title=%c", none, {"app", "--title="}},
        {"app %k", fields, {"app", "/apps/My Editor.desktop"}},
        {"app %k", none, {"app"}},
        {"app %d %D %n %N %v %m -x", fields, {"app", "-x"}},
        {"app \"100%%\" 50%", fields, {"app", "100%", "50%"}},
        {"app %z", fields, {}},
        {"app \"%z\"", fields, {}},
        {"app %Z --x", fields, {}},
        {R"(sh -c "echo \"\$HOME\" \`id\` \\")", fields, {"sh", "-c", R"(echo "$HOME" `id` \)"}},
        {R"(app "a\b")", fields, {"app", R"(a\b)"}},
        {"app \t two\tthree ", fields, {"app", "two", "three"}},
        {"app \"unterminated", fields, {}},
        {"", fields, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandExec(c.exec, c.fields), c.expected) << c.exec.toStdString();
    }
}

// The keys of the action group must not leak into the result. Its Exec, Hidden and Path come later
// in the text and would otherwise replace those of the main group.
TEST(ParseDesktopEntryTest, TakesTheKeysOfTheMainGroup) {
    // Backslashes are undone in layers. Eight in this literal are four in the entry's text, two
    // after the file's string escapes and one after the quoting rules of Exec. TryExec has no
    // quoting layer, so four in the literal are enough for the same path. The escape \s is a
    // space, and after the quoted program it separates two arguments.
    const QString entry = QStringLiteral(
        "# comment\n"
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Exec = \"/opt/a\\\\\\\\b/edit\"\\s--flag %F %c %k %i\n"
        "Name=Editor\n"
        "Name[ru]=Редактор\n"
        "Name[ru_RU]=Редактор России\n"
        "Name[sr@latin]=Urednik\n"
        "Icon=edit\\sicon\n"
        "Terminal=true\n"
        "TryExec=/opt/a\\\\b/edit\n"
        "Path=/srv/work\\sfolder\n"
        "\n"
        "[Desktop Action new-window]\n"
        "Exec=edit --other\n"
        "Hidden=true\n"
        "Path=/elsewhere\n");
    const DesktopCommand command =
        ParseDesktopEntry(entry, QStringLiteral("/apps/edit.desktop"), QStringLiteral("C"));
    // %F adds nothing because no file is passed, so the name from %c follows "--flag" directly. %i
    // adds two arguments, and the icon's name keeps its space.
    EXPECT_EQ(command.argv, (QStringList{"/opt/a\\b/edit", "--flag", "Editor", "/apps/edit.desktop",
                                         "--icon", "edit icon"}));
    EXPECT_TRUE(command.terminal);
    EXPECT_FALSE(command.hidden);
    EXPECT_EQ(command.tryExec, "/opt/a\\b/edit");
    EXPECT_EQ(command.workingDirectory, "/srv/work folder");

    // %c is the Name of the messages locale, the most specific translation there is.
    const struct {
        // The character set is ignored and the country is dropped when it has no translation:
        // ru_UA.UTF-8 falls back to Name[ru], and sr_RS.UTF-8@latin finds Name[sr@latin]. An empty
        // locale, or a language without a translation, gets the plain Name.
        const char* locale;
        QString name;
    } names[] = {
        {"ru_RU.UTF-8", "Редактор России"}, {"ru_UA.UTF-8", "Редактор"}, {"ru", "Редактор"},
        {"sr_RS.UTF-8@latin", "Urednik"},   {"de_DE.UTF-8", "Editor"},   {"", "Editor"},
    };
    for (const auto& n : names) {
        // Index 2 is where %c lands, after the program and "--flag". QStringList::value gives an
        // empty string when the list is shorter, so a failed parse shows up as a mismatch rather
        // than a crash.
        EXPECT_EQ(ParseDesktopEntry(entry, {}, n.locale).argv.value(2), n.name) << n.locale;
    }

    // Windows line ends: a carriage return left on the line would show up in the arguments.
    const DesktopCommand plain = ParseDesktopEntry("[Desktop Entry]\r\nExec=vi %f\r\n");
    EXPECT_EQ(plain.argv, QStringList{"vi"});
    EXPECT_FALSE(plain.terminal);
    EXPECT_TRUE(plain.tryExec.isEmpty());
    EXPECT_TRUE(plain.workingDirectory.isEmpty());

    EXPECT_TRUE(ParseDesktopEntry("[Desktop Entry]\nExec=vi\nHidden=true\n").hidden);
    EXPECT_TRUE(ParseDesktopEntry("[Desktop Action x]\nExec=edit\n").argv.isEmpty());
    EXPECT_TRUE(ParseDesktopEntry("[Desktop Entry]\nName=No command\n").argv.isEmpty());
    // With two unknown codes the first one is reported. The command is emptied too, so the code is
    // what tells this case from an entry without an Exec line.
    const DesktopCommand unknown = ParseDesktopEntry("[Desktop Entry]\nExec=edit %a %z\n");
    EXPECT_TRUE(unknown.argv.isEmpty());
    EXPECT_EQ(unknown.unknownFieldCode, "%a");
}

// Neither a named pipe without a writer nor a sparse file of gigabytes can hold the reader up.
TEST(ReadDesktopEntryFileTest, ReadsOnlyRegularFilesOfAnEntrysSize) {
    using Problem = DesktopEntryFile::Problem;
    test::TempDir dir;
    const auto path = [&](const char* name) {
        return QString::fromStdString((dir.path() / name).string());
    };
    test::WriteBytes(dir.path() / "ok.desktop", "[Desktop Entry]\nExec=vi\n");
    // Exactly the limit is still accepted, and one byte more, in over.desktop below, is refused.
    test::WriteBytes(dir.path() / "limit.desktop", std::string(kLongestDesktopEntry, '#'));
    // The text is a valid entry, so only the size set on the next line can be the reason for a
    // refusal.
    test::WriteBytes(dir.path() / "huge.desktop", "[Desktop Entry]\nExec=vi\n");
    // 3 GiB, more than a signed 32-bit size can hold. The cast is needed because 3 << 30 overflows
    // an int.
    std::filesystem::resize_file(dir.path() / "huge.desktop", std::uintmax_t{3} << 30);
    test::WriteBytes(dir.path() / "over.desktop", std::string(kLongestDesktopEntry + 1, '#'));
    // Opening a pipe for reading normally blocks until a writer comes, so a reader that opened it
    // that way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.desktop").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path() / "folder.desktop");

    const struct {
        const char* name;
        Problem problem;
    } cases[] = {
        {"ok.desktop", Problem::None},
        {"limit.desktop", Problem::None},
        {"huge.desktop", Problem::TooLarge},
        {"over.desktop", Problem::TooLarge},
        {"pipe.desktop", Problem::NotARegularFile},
        {"folder.desktop", Problem::NotARegularFile},
        {"missing.desktop", Problem::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DesktopEntryFile read = ReadDesktopEntryFile(path(c.name));
        EXPECT_EQ(read.problem, c.problem);
        // A refused file must leave no text behind, so that a caller cannot parse part of an
        // entry.
        if (c.problem != Problem::None) {
            EXPECT_TRUE(read.text.isEmpty());
        }
    }
    EXPECT_EQ(ReadDesktopEntryFile(path("ok.desktop")).text, "[Desktop Entry]\nExec=vi\n");
}

}  // namespace
}  // namespace trevalo::platform::desktop
