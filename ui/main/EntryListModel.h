// The link list as the list control shows it: the entry lines exactly as stored, decoded from
// Windows-1251 only when a row is drawn, so even a very long list costs little beyond its file.
#pragma once

#include <QAbstractListModel>
#include <functional>

#include "store/LinkFile.h"

namespace trevalo::ui {

class EntryListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const store::EntryList& Entries() const { return lines_; }

    // Lets `fill` replace the list in place; the views are told to start over even when `fill`
    // throws.
    void Refill(const std::function<void(store::EntryList&)>& fill);

private:
    store::EntryList lines_;
};

}  // namespace trevalo::ui
