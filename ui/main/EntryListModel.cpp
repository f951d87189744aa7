// The list control's model over the entry lines.
#include "EntryListModel.h"

#include "platform/Cp1251.h"

namespace trevalo::ui {

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    // Only a line's start can show (one character per byte); decoding the whole of a line that a
    // hand-edited file made megabytes long would stall every repaint.
    constexpr std::size_t ShownCharacters = 1024;
    const std::u16string text = platform::DecodeCp1251(
        std::string_view(lines_[static_cast<std::size_t>(index.row())]).substr(0, ShownCharacters));
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

void EntryListModel::Refill(const std::function<void(store::EntryList&)>& fill) {
    beginResetModel();
    struct EndReset {
        EntryListModel* model;
        ~EndReset() { model->endResetModel(); }
    } endReset{this};
    fill(lines_);
}

void EntryListModel::Append(std::string line) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    lines_.push_back(std::move(line));
    endInsertRows();
}

bool EntryListModel::Replace(int row, std::string line) {
    if (row < 0 || row >= rowCount()) return false;
    lines_[static_cast<std::size_t>(row)] = std::move(line);
    emit dataChanged(index(row), index(row), {Qt::DisplayRole});
    return true;
}

bool EntryListModel::Remove(int row) {
    if (row < 0 || row >= rowCount()) return false;
    beginRemoveRows({}, row, row);
    lines_.erase(lines_.begin() + row);
    endRemoveRows();
    return true;
}

}  // namespace trevalo::ui
