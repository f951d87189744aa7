// Building the typed prefix against the clock and matching it to the entries' names.
#include "TypeAhead.h"

#include <chrono>

#include "platform/Cp1251.h"

namespace trevalo::ui {

namespace {
constexpr std::int64_t ResetAfterMs = 500;
}

TypeAhead::TypeAhead(Clock clock) : clock_(std::move(clock)) {}

std::int64_t TypeAhead::SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<int> TypeAhead::Type(QChar character, bool backspace,
                                   const store::EntryList& entries) {
    const std::int64_t now = clock_();
    if (last_ && now - *last_ >= ResetAfterMs) prefix_.clear();
    last_ = now;

    if (backspace)
        prefix_.chop(1);
    else
        prefix_.append(character);
    if (prefix_.isEmpty()) return 0;

    // Windows-1251 has one byte per character, so the prefix spans as many bytes as characters.
    const auto length = static_cast<std::size_t>(prefix_.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const store::Line entry = entries[i];
        if (entry.size() < length) continue;
        const std::u16string head = platform::DecodeCp1251(entry.substr(0, length));
        const QStringView headView(head.data(), static_cast<qsizetype>(head.size()));
        if (headView.compare(prefix_, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace trevalo::ui
