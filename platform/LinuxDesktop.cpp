// Plain-text parsing for the Linux shell, and the reading of desktop entries, kept apart from
// process handling so it can be tested on small samples.
#include "LinuxDesktop.h"

#include <QFile>
#include <QHash>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "FileAccess.h"
#include "FileKind.h"

namespace trevalo::platform::desktop {
namespace {

// Text goes in and plain values come out: route tables become interface names, a network state
// becomes yes, no or nothing, and a desktop entry becomes an argument list. For an entry, the text
// that ReadDesktopEntryFile returns suits ParseDesktopEntry, which gathers the keys of the main
// group and gives the Exec value to ExpandExec. Backslashes in Exec are undone twice, by
// UnescapeValue and then by ExpandExec, and that order must stay. No state is kept between calls.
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
    // The whole field must be hexadecimal digits: from_chars takes no "0x" prefix, stops at the
    // first other character and reports a value over 32 bits as an error.
    return ec == std::errc() && end == text.data() + text.size();
}

bool AllZeros(std::string_view text) {
    // all_of holds for an empty range, so an empty field has to be refused separately.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '0'; });
}

// Calls `onLine` with the fields of every line of `table`.
template <typename OnLine>
void ForEachLine(std::string_view table, OnLine onLine) {
    while (!table.empty()) {
        const std::size_t end = table.find('\n');
        onLine(Fields(table.substr(0, end)));
        // A last line without a newline has been handled by now; after a final newline the table
        // is empty and the loop ends by itself.
        if (end == std::string_view::npos) break;
        table.remove_prefix(end + 1);
    }
}

void AddRoute(std::vector<std::string>& out, std::string_view iface, std::string_view flagsText) {
    std::uint32_t flags = 0;
    if (!ParseHex(flagsText, flags)) return;
    // Flags "0003" pass, since bit 0x0001 is set and 0x0200 is not; "0201" is up but rejecting and
    // is dropped.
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
        // The flags and the interface are the ninth and tenth fields, so a shorter line cannot be
        // indexed below.
        if (f.size() < 10) return;
        if (f[0].size() == 32 && AllZeros(f[0]) && AllZeros(f[1])) AddRoute(out, f[9], f[8]);
    });
    return out;
}

std::optional<bool> ConnectedByNetworkManagerState(unsigned state) {
    // NMState, from NetworkManager's D-Bus interface.
    switch (state) {
        case 70:  // CONNECTED_GLOBAL
            return true;
        case 20:  // DISCONNECTED
        case 30:  // DISCONNECTING
        case 50:  // CONNECTED_LOCAL
        case 60:  // CONNECTED_SITE
            return false;
        default:  // 0 UNKNOWN, 10 ASLEEP, 40 CONNECTING
            return std::nullopt;
    }
}

QString OpenerArgument(const QString& target) {
    return target.startsWith(u'-') ? QStringLiteral("./") + target : target;
}

namespace {

// Undoes the escapes of the .desktop "string" type; other backslashes stay for ExpandExec.
QString UnescapeValue(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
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
                // Both characters stay, so that an escaped quote in Exec reaches ExpandExec with
                // its backslash.
                out += c;
                out += value[i + 1];
                break;
        }
        // Skipping the second character keeps it from starting an escape of its own: \\s becomes
        // \s, not a backslash and a space.
        ++i;
    }
    return out;
}

// Keys that name a translation, most specific first, for a locale such as "sr_RS.UTF-8@latin":
// Name[sr_RS@latin], Name[sr_RS], Name[sr@latin], Name[sr], then Name.
QStringList LocalizedKeys(const QString& key, const QString& locale) {
    QString lang = locale;
    QString modifier;
    // The parts are cut from the end backwards. "sr_RS.UTF-8@latin" gives up "@latin", then
    // ".UTF-8", then "_RS", leaving "sr"; the kept parts retain their separators, so joining them
    // makes the tag.
    if (const qsizetype at = lang.indexOf(u'@'); at >= 0) {
        modifier = lang.mid(at);
        lang.truncate(at);
    }
    if (const qsizetype dot = lang.indexOf(u'.'); dot >= 0) lang.truncate(dot);
    QString country;
    if (const qsizetype underscore = lang.indexOf(u'_'); underscore >= 0) {
        country = lang.mid(underscore);
        lang.truncate(underscore);
    }
    QStringList keys;
    const auto add = [&](const QString& tag) {
        if (!keys.contains(key + u'[' + tag + u']')) keys.push_back(key + u'[' + tag + u']');
    };
    // The encoding is already gone, so "C.UTF-8" is recognised here as well and gets only the
    // plain key.
    if (!lang.isEmpty() && lang != u"C" && lang != u"POSIX") {
        if (!country.isEmpty() && !modifier.isEmpty()) add(lang + country + modifier);
        if (!country.isEmpty()) add(lang + country);
        if (!modifier.isEmpty()) add(lang + modifier);
        add(lang);
    }
    keys.push_back(key);
    return keys;
}

// A field code is "%" and an ASCII letter; "%%" is a percent sign.
bool IsFieldCodeLetter(QChar c) {
    return c == u'%' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

DesktopCommand ParseDesktopEntry(const QString& text, const QString& location,
                                 const QString& locale) {
    QHash<QString, QString> values;  // of the [Desktop Entry] group, escapes still in
    bool inEntry = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            // Any other group header turns collecting off, so the Name or Exec of an action group
            // cannot replace the entry's own.
            inEntry = line == u"[Desktop Entry]";
            continue;
        }
        if (!inEntry || line.startsWith(u'#')) continue;
        // Only the first equals sign divides the line: "Exec=env A=1 prog" keeps "env A=1 prog" as
        // its value. A repeated key replaces the earlier one.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        values.insert(line.first(eq).trimmed().toString(),
                      line.sliced(eq + 1).trimmed().toString());
    }
    const auto value = [&](const QString& key) { return UnescapeValue(values.value(key)); };

    DesktopCommand command;
    command.terminal = values.value(QStringLiteral("Terminal")) == u"true";
    command.hidden = values.value(QStringLiteral("Hidden")) == u"true";
    command.tryExec = value(QStringLiteral("TryExec"));
    command.workingDirectory = value(QStringLiteral("Path"));
    ExecFields fields;
    fields.icon = value(QStringLiteral("Icon"));
    fields.location = location;
    for (const QString& key : LocalizedKeys(QStringLiteral("Name"), locale)) {
        // Presence decides, not content: an empty translation still ends the search.
        if (values.contains(key)) {
            fields.name = value(key);
            break;
        }
    }
    if (values.contains(QStringLiteral("Exec")))
        command.argv = ExpandExec(value(QStringLiteral("Exec")), fields, &command.unknownFieldCode);
    return command;
}

QStringList ExpandExec(const QString& exec, const ExecFields& fields, QString* unknownCode) {
    QStringList words;
    QString word;
    bool quotes = false;     // the word has quotes of its own: "" is an empty argument
    bool fieldCode = false;  // the word held a field code
    bool quoted = false;

    // Runs of spaces are harmless, as an empty word without quotes adds nothing. A quoted "%f"
    // sets both flags and is dropped, while "" sets only quotes and is kept.
    const auto endWord = [&] {
        // A word of field codes that expanded to nothing stands for no argument, quoted or not.
        if (!word.isEmpty() || (quotes && !fieldCode)) words.push_back(word);
        word.clear();
        quotes = fieldCode = false;
    };

    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        const bool hasNext = i + 1 < exec.size();
        if (c == u'"') {
            // Quotes do not end a word, so a"b c"d is the single argument ab cd.
            quoted = !quoted;
            quotes = true;
        } else if (c == u'\\' && hasNext) {
            const QChar next = exec[i + 1];
            // Outside quotes a backslash escapes any character. Inside, it does so only before
            // these four; before others it stays, and the next character is read on the next
            // round.
            if (!quoted || QStringView(u"\"`$\\").contains(next)) {
                word += next;
                ++i;
            } else {
                word += c;
            }
        } else if (c == u'%' && hasNext && IsFieldCodeLetter(exec[i + 1])) {
            ++i;
            switch (exec[i].unicode()) {
                case '%':
                    word += u'%';
                    break;
                case 'f':  // no file is opened
                case 'F':
                case 'u':
                case 'U':
                case 'd':  // deprecated
                case 'D':
                case 'n':
                case 'N':
                case 'v':
                case 'm':
                    // Only the code vanishes, not the text around it: --file=%f still yields
                    // --file=.
                    fieldCode = true;
                    break;
                case 'i':
                    fieldCode = true;
                    if (fields.icon.isEmpty()) break;
                    word += QStringLiteral("--icon");
                    // This splits one code into two arguments. endWord() also clears fieldCode,
                    // hence it is set again below; the icon stays in word, so text directly after
                    // %i joins it.
                    endWord();
                    word = fields.icon;
                    fieldCode = true;
                    break;
                case 'c':
                    fieldCode = true;
                    // The name is not scanned again, so its spaces do not split the argument and a
                    // percent sign in it is not a field code.
                    word += fields.name;
                    break;
                case 'k':
                    fieldCode = true;
                    word += fields.location;
                    break;
                default:
                    // i already stands on the letter, so the slice starts one back to include the
                    // percent sign. Words gathered so far are discarded with the line.
                    if (unknownCode) *unknownCode = QStringView(exec).sliced(i - 1, 2).toString();
                    return {};
            }
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            endWord();
        } else {
            word += c;
        }
    }
    // An unclosed quote makes the line invalid, so no partial command is returned.
    if (quoted) return {};
    endWord();
    return words;
}

DesktopEntryFile ReadDesktopEntryFile(const QString& path) {
    DesktopEntryFile result;
    try {
        InputFile file(std::filesystem::path(QFile::encodeName(path).toStdString()));
        if (file.Identity().size > kLongestDesktopEntry) {
            result.problem = DesktopEntryFile::Problem::TooLarge;
            return result;
        }
        // One byte more than allowed tells a file that grew meanwhile.
        std::string bytes(kLongestDesktopEntry + 1, '\0');
        // The buffer holds 524289 bytes: a read that fills it means too large, while exactly
        // 524288 bytes is still accepted.
        bytes.resize(file.Read(bytes.data(), bytes.size()));
        if (bytes.size() > kLongestDesktopEntry) {
            result.problem = DesktopEntryFile::Problem::TooLarge;
            return result;
        }
        // The length is passed explicitly, so a zero byte in the file does not cut the text short.
        result.text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } catch (const std::system_error& e) {
        // Only the category is compared, so Other stands in for every kind. This relies on
        // NotARegularFile using the same category object on each call. A folder may instead be
        // reported by the system's own error code, which is tested separately.
        result.problem =
            e.code().category() == NotARegularFile(FileKind::Other).code().category() ||
                    e.code() == std::errc::is_a_directory
                ? DesktopEntryFile::Problem::NotARegularFile
                : DesktopEntryFile::Problem::Unreadable;
    }
    return result;
}

}  // namespace trevalo::platform::desktop
