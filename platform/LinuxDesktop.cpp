// Plain-text parsing for the Linux shell, kept apart from process handling so it can be tested
// on small samples.
#include "LinuxDesktop.h"

#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace trevalo::platform::desktop {
namespace {

constexpr std::uint32_t kRouteUp = 0x0001;      // RTF_UP
constexpr std::uint32_t kRouteReject = 0x0200;  // RTF_REJECT

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

bool ParseHex(std::string_view text, std::uint32_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

bool AllZeros(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '0'; });
}

// Calls `onLine` with the fields of every line of `table`.
template <typename OnLine>
void ForEachLine(std::string_view table, OnLine onLine) {
    while (!table.empty()) {
        const std::size_t end = table.find('\n');
        onLine(Fields(table.substr(0, end)));
        if (end == std::string_view::npos) break;
        table.remove_prefix(end + 1);
    }
}

void AddRoute(std::vector<std::string>& out, std::string_view iface, std::string_view flagsText) {
    std::uint32_t flags = 0;
    if (!ParseHex(flagsText, flags)) return;
    if ((flags & kRouteUp) == 0 || (flags & kRouteReject) != 0 || iface == "lo") return;
    if (std::find(out.begin(), out.end(), iface) == out.end()) out.emplace_back(iface);
}

}  // namespace

std::vector<std::string> DefaultRouteInterfaces(std::string_view ipv4Table,
                                                std::string_view ipv6Table) {
    std::vector<std::string> out;
    // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
    ForEachLine(ipv4Table, [&](const std::vector<std::string_view>& f) {
        if (f.size() < 8 || f[0] == "Iface") return;
        if (AllZeros(f[1]) && AllZeros(f[7])) AddRoute(out, f[0], f[3]);
    });
    // Destination PrefixLen Source PrefixLen NextHop Metric RefCnt Use Flags Iface
    ForEachLine(ipv6Table, [&](const std::vector<std::string_view>& f) {
        if (f.size() < 10) return;
        if (f[0].size() == 32 && AllZeros(f[0]) && AllZeros(f[1])) AddRoute(out, f[9], f[8]);
    });
    return out;
}

QString OpenerArgument(const QString& target) {
    return target.startsWith(u'-') ? QStringLiteral("./") + target : target;
}

namespace {

// Undoes the escapes of the .desktop "string" type; other backslashes stay for SplitExec.
QString UnescapeValue(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        switch (value[i + 1].unicode()) {
            case 's':
                out += u' ';
                break;
            case 'n':
                out += u'\n';
                break;
            case 't':
                out += u'\t';
                break;
            case 'r':
                out += u'\r';
                break;
            case '\\':
                out += u'\\';
                break;
            default:
                out += c;
                out += value[i + 1];
                break;
        }
        ++i;
    }
    return out;
}

bool IsFieldCode(QChar c) {
    return QStringView(u"fFuUickdDnNvm").contains(c);
}

}  // namespace

DesktopCommand ParseDesktopEntry(const QString& text) {
    DesktopCommand command;
    bool inEntry = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == u"[Desktop Entry]";
            continue;
        }
        if (!inEntry || line.startsWith(u'#')) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QStringView key = line.first(eq).trimmed();
        const QStringView value = line.sliced(eq + 1).trimmed();
        if (key == u"Exec")
            command.argv = SplitExec(UnescapeValue(value));
        else if (key == u"Terminal")
            command.terminal = value == u"true";
    }
    return command;
}

QStringList SplitExec(const QString& exec) {
    QStringList words;
    QString word;
    bool literal = false;    // the word has text or quotes of its own
    bool fieldCode = false;  // the word held a field code
    bool quoted = false;

    const auto endWord = [&] {
        // A word that was only field codes stands for arguments we do not pass: drop it.
        if (literal || (!fieldCode && !word.isEmpty())) words.push_back(word);
        word.clear();
        literal = fieldCode = false;
    };

    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        const bool hasNext = i + 1 < exec.size();
        if (c == u'"') {
            quoted = !quoted;
            literal = true;
        } else if (c == u'\\' && hasNext) {
            const QChar next = exec[i + 1];
            if (!quoted || QStringView(u"\"`$\\").contains(next)) {
                word += next;
                ++i;
            } else {
                word += c;
            }
            literal = true;
        } else if (c == u'%' && hasNext) {
            const QChar next = exec[i + 1];
            if (next == u'%') {
                word += next;
                literal = true;
            } else if (IsFieldCode(next)) {
                fieldCode = true;
            } else {
                word += c;
                word += next;
                literal = true;
            }
            ++i;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            if (literal || fieldCode) endWord();
        } else {
            word += c;
            literal = true;
        }
    }
    if (quoted) return {};
    if (literal || fieldCode) endWord();
    return words;
}

}  // namespace trevalo::platform::desktop
