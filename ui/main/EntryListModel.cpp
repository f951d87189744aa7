// Each row decoded from Windows-1251 when it is drawn: its start for the screen, its name alone for
// screen readers.
#include "EntryListModel.h"

#include <QTimer>

#include "platform/Cp1251.h"
#include "store/Entry.h"

namespace trevalo::ui {

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::AccessibleTextRole) {
        // Screen readers read the name alone, not the spaces and the target after it.
        const std::string name =
            store::EditableName(lines_[static_cast<std::size_t>(index.row())].str());
        const std::u16string text = platform::DecodeCp1251(name);
        return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    }
    if (role != Qt::DisplayRole) return {};
    // Only a line's start can show (one character per byte); decoding the whole of a line that a
    // hand-edited file made megabytes long would stall every repaint.
    constexpr std::size_t ShownCharacters = 1024;
    const std::u16string text = platform::DecodeCp1251(
        lines_[static_cast<std::size_t>(index.row())].substr(0, ShownCharacters));
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

void EntryListModel::Refill(const std::function<void(store::EntryList&)>& fill) {
    beginResetModel();
    struct EndReset {
        EntryListModel* model;
        ~EndReset() { model->endResetModel(); }
    } endReset{this};
    fill(lines_);
    // A loaded list is packed once the views have drawn it, not in their way (a million lines
    // take about 30 ms); the search reads it either way. The rows stay what they are, and the
    // views keep no line between two questions to the model, so they need not hear of it.
    constexpr int PackAfterMs = 100;
    QTimer::singleShot(PackAfterMs, this, [this] { lines_.Pack(); });
}

}  // namespace trevalo::ui
