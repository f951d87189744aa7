// Lists are built from fixed word lists with a fixed seed; picks use plain modulo so that every
// standard library yields the same bytes.
#include "Fixtures.h"

#include <array>
#include <cstdint>
#include <random>
#include <string_view>

#include "platform/Cp1251.h"
#include "store/Entry.h"

namespace trevalo::bench {
namespace {

// No word holds "ё" or "Ё": those are kept for the last entry.
constexpr std::array<std::u16string_view, 64> kCyrillicWords = {
    u"Почта",      u"Новости",    u"Банк",        u"Погода",    u"Карты",      u"Музыка",
    u"Фото",       u"Работа",     u"Отчет",       u"Документы", u"Проект",     u"Магазин",
    u"Билеты",     u"Словарь",    u"Перевод",     u"Видео",     u"Кино",       u"Форум",
    u"Блог",       u"Школа",      u"Курсы",       u"Рецепты",   u"Спорт",      u"Игры",
    u"Книги",      u"Справка",    u"Налоги",      u"Госуслуги", u"Заметки",    u"Календарь",
    u"Облако",     u"Архив",      u"Договор",     u"Счет",      u"Смета",      u"Презентация",
    u"Таблица",    u"Письмо",     u"Старые",      u"Личное",    u"Мой",        u"Семья",
    u"Дача",       u"Отпуск",     u"Сервер",      u"Роутер",    u"Настройки",  u"Драйверы",
    u"Программы",  u"Загрузки",   u"Бухгалтерия", u"Клиенты",   u"Поставщики", u"Склад",
    u"Расписание", u"Электрички", u"Аптека",      u"Врач",      u"Телефоны",   u"Такси",
    u"Доставка",   u"Переводчик", u"Инструкция",  u"Резюме"};

// Plain ASCII, so Lower can fold each word. Adding, removing or reordering words here changes the
// generated lists, because picks index by position and table size.
constexpr std::array<std::string_view, 40> kLatinWords = {
    "GitHub", "Docs",   "Mail",   "News",  "Wiki",    "Drive",     "Maps",     "Music",
    "Photo",  "Backup", "Server", "Notes", "Project", "Report",    "Budget",   "Invoice",
    "Linux",  "Python", "Steam",  "Radio", "Weather", "Translate", "Calendar", "Shop",
    "Forum",  "Blog",   "Video",  "Cloud", "Admin",   "Test",      "Jira",     "Confluence",
    "Excel",  "Word",   "Skype",  "Zoom",  "Teams",   "Router",    "Printer",  "VPN"};

constexpr std::array<std::string_view, 6> kTlds = {"ru", "com", "org", "net", "io", "su"};
constexpr std::array<std::string_view, 8> kExtensions = {".docx", ".xlsx", ".pdf",  ".txt",
                                                         ".exe",  ".lnk",  ".pptx", ".jpg"};
constexpr std::u16string_view kLastName = u"Новогодняя ёлка";

// Draws all come from one engine, so the order and number of calls are part of the output: one
// extra draw shifts everything generated after it.
class Generator final {
public:
    explicit Generator(std::uint64_t seed) : rng_(seed) {}

    // Gives 0 to n - 1; n must not be zero, as the remainder would be undefined.
    std::size_t Pick(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }
    bool Chance(unsigned percent) { return Pick(100) < percent; }

    std::string Cyrillic() {
        // Encoded at once, one byte per character, so that Name can measure length with size().
        return platform::EncodeCp1251(kCyrillicWords[Pick(kCyrillicWords.size())]);
    }
    std::string Latin() { return std::string(kLatinWords[Pick(kLatinWords.size())]); }
    std::string Lower(std::string word) {
        for (char& c : word)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return word;
    }

    // One to four words, Cyrillic-led three times out of four, at most 30 characters.
    std::string Name() {
        const bool cyrillic = Chance(75);
        std::string name = cyrillic ? Cyrillic() : Latin();
        // The first word is already in the name, so Pick(4) == 3 starts the count at 4 and adds
        // three more, while 0 adds none.
        for (std::size_t words = 1 + Pick(4); words > 1; --words) {
            std::string word = Chance(cyrillic ? 80 : 30) ? Cyrillic() : Latin();
            // The number replaces a word already drawn, so that word's draws are spent either way.
            if (Chance(15)) word = std::to_string(1 + Pick(2030));
            // The 1 is the joining space: 24 bytes plus a 5-byte word makes exactly 30 and fits, a
            // 6-byte word makes 31 and ends the name without trying a shorter one.
            if (name.size() + 1 + word.size() > 30) break;
            name.append(" ").append(word);
        }
        return name;
    }

    std::string Url() {
        std::string url = Chance(85) ? "https://" : "http://";
        if (Chance(50)) url += "www.";
        url += Lower(Latin());
        if (Chance(30)) url += std::to_string(Pick(100));
        url.append(".").append(kTlds[Pick(kTlds.size())]);
        for (std::size_t parts = Pick(4); parts > 0; --parts)
            url.append("/").append(Lower(Latin()));
        if (Chance(30)) url.append("?id=").append(std::to_string(Pick(1000000)));
        return url;
    }

    std::string Path() {
        std::string path;
        switch (Pick(3)) {
            case 0:
                path = "C:\\Users\\" + Latin() + "\\Documents";
                break;
            case 1:
                path = "D:\\" + Cyrillic();
                break;
            default:
                path = "\\\\fileserver\\" + Lower(Latin());
                break;
        }
        for (std::size_t parts = Pick(3); parts > 0; --parts)
            path.append("\\").append(Chance(60) ? Cyrillic() : Latin());
        // Since C++17 a chained call is evaluated left to right, so the file name is drawn before
        // its extension with every compiler.
        if (Chance(80))
            path.append("\\")
                .append(Chance(50) ? Cyrillic() : Latin())
                .append(kExtensions[Pick(kExtensions.size())]);
        return path;
    }

private:
    std::mt19937_64 rng_;
};

}  // namespace

std::vector<std::string> MakeEntries(std::size_t count) {
    // Mixing in the count gives each list length its own sequence, so a short list is not simply
    // the start of a longer one.
    Generator gen(0x7265'7661'6c6f'0001ULL + count);
    std::vector<std::string> entries;
    entries.reserve(count);
    // Leaves room for the fixed last entry; writing i + 1 < count rather than i < count - 1 keeps
    // a count of 0 from wrapping round.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        // Drawn in its own statement because the order in which function arguments are evaluated
        // is unspecified, and the target draws from the same engine.
        std::string name = gen.Name();
        entries.push_back(store::MakeEntry(name, gen.Chance(60) ? gen.Url() : gen.Path()));
    }
    if (count > 0)
        entries.push_back(store::MakeEntry(platform::EncodeCp1251(kLastName),
                                           "https://yandex.example/images/elka"));
    return entries;
}

Queries QueriesFor(const store::EntryList& entries) {
    Queries q;
    if (!entries.empty()) {
        const std::string first = entries[0].str();
        // Generated names join words with single spaces, so a double space cannot cut one short;
        // without any, the whole line is taken.
        q.hitFirst = first.substr(0, first.find("  "));
    }
    q.hitLast = platform::EncodeCp1251(u"оё");
    // Differs from hitLast only in the case of the second letter, so it misses only while the
    // search is case-sensitive.
    q.notFound = platform::EncodeCp1251(u"оЁ");
    return q;
}

std::size_t NameBytes(const store::EntryList& entries, std::size_t count) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
        const std::string line = entries[i].str();
        // Without a "|" find gives npos, the largest value, and the minimum falls back to the
        // whole line: "abc|d" and "abc" both count 3.
        bytes += std::min(line.find('|'), line.size());
    }
    return bytes;
}

}  // namespace trevalo::bench
