// Keeping a field's text storable as Windows-1251: refused characters dropped and explained, the
// typing limit, and a very long text shown shortened.
#include "Cp1251LineEdit.h"

#include <QToolTip>
#include <QValidator>
#include <algorithm>
#include <functional>
#include <limits>

#include "Handlers.h"
#include "platform/Cp1251.h"

namespace trevalo::ui {
namespace {

// Drops what a stored line cannot hold (characters outside Windows-1251, and the line ends and
// the zero character that would split or cut it), so pasted text keeps the rest.
class AnsiValidator final : public QValidator {
public:
    AnsiValidator(std::function<void()> refused, QObject* parent)
        : QValidator(parent), refused_(std::move(refused)) {}

    State validate(QString& input, int& position) const override {
        QString kept;
        kept.reserve(input.size());
        int keptBeforeCursor = 0;
        for (int i = 0; i < input.size(); ++i) {
            const char16_t character = input[i].unicode();
            if (character == u'\r' || character == u'\n' || character == u'\0' ||
                !platform::EncodeCp1251(character))
                continue;
            kept.append(input[i]);
            if (i < position) ++keptBeforeCursor;
        }
        if (kept.size() != input.size()) {
            input = kept;
            position = keptBeforeCursor;
            refused_();
        }
        return Acceptable;
    }

private:
    std::function<void()> refused_;
};

}  // namespace

Cp1251LineEdit::Cp1251LineEdit(int typedLimit, QWidget* parent)
    : QLineEdit(parent), typedLimit_(typedLimit) {
    setValidator(new AnsiValidator([this] { OnRefused(); }, this));
    FollowLength();
    ConnectHandler(this, &QLineEdit::textChanged, this, &Cp1251LineEdit::FollowLength);
    // Only the program changes a read-only text: the shortened one is then gone.
    ConnectHandler(this, &QLineEdit::textChanged, this, [this] {
        if (!settingBytes_) DropShortened();
    });
}

std::string Cp1251LineEdit::Bytes() const {
    if (shortened_) return heldBytes_;
    const QString value = text();
    return platform::EncodeCp1251(std::u16string_view(
        reinterpret_cast<const char16_t*>(value.utf16()), static_cast<std::size_t>(value.size())));
}

void Cp1251LineEdit::SetBytes(std::string_view bytes) {
    DropShortened();
    if (bytes.size() > LongestShown) {
        ShowShortened(bytes);
        return;
    }
    const std::u16string decoded = platform::DecodeCp1251(bytes);
    // Raised first: QLineEdit would otherwise cut a programmatic text to the typing limit.
    setMaxLength(std::max(maxLength(), static_cast<int>(decoded.size())));
    settingBytes_ = true;
    setText(QString::fromUtf16(decoded.data(), static_cast<qsizetype>(decoded.size())));
    settingBytes_ = false;
}

void Cp1251LineEdit::ShowShortened(std::string_view bytes) {
    const std::u16string shown = platform::DecodeCp1251(bytes.substr(0, ShownEnd)) + u'\u2026' +
                                 platform::DecodeCp1251(bytes.substr(bytes.size() - ShownEnd));
    heldBytes_.assign(bytes);
    shortened_ = true;
    ownToolTip_ = toolTip();
    setToolTip(ShortenedHint(bytes.size()));
    setReadOnly(true);
    setMaxLength(std::max(maxLength(), static_cast<int>(shown.size())));
    settingBytes_ = true;
    setText(QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size())));
    settingBytes_ = false;
    setCursorPosition(0);
}

// The held text's memory goes back at once: it may be many megabytes.
void Cp1251LineEdit::DropShortened() {
    if (!shortened_) return;
    shortened_ = false;
    std::string().swap(heldBytes_);
    setReadOnly(false);
    setToolTip(ownToolTip_);
}

QString Cp1251LineEdit::RefusedHint() {
    return tr("Эти символы нельзя сохранить в списке ссылок");
}

// The count's plural forms come from the translation, the Russian one included ("из 21
// символа", "из 5 символов").
QString Cp1251LineEdit::ShortenedHint(std::size_t length) {
    //: Only texts longer than 32768 characters are shortened.
    return tr("Показаны начало и конец текста из %n символов; изменить его здесь нельзя", "",
              static_cast<int>(std::min<std::size_t>(length, std::numeric_limits<int>::max())));
}

// Typed or pasted characters vanished: say why, at the field.
void Cp1251LineEdit::OnRefused() {
    if (settingBytes_) return;
    QToolTip::showText(mapToGlobal(QPoint(0, height())), RefusedHint(), this);
}

// Typing may not go past the limit, nor past a longer text that was set. Without a limit, not even
// QLineEdit's own default of 32 767 characters applies.
void Cp1251LineEdit::FollowLength() {
    if (typedLimit_ < 0) {
        setMaxLength(std::numeric_limits<int>::max());
        return;
    }
    setMaxLength(std::max(typedLimit_, static_cast<int>(text().size())));
}

}  // namespace trevalo::ui
