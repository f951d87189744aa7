#include "LinkListFile.h"

#include <QWidget>
#include <QWindow>

#include "EntryListModel.h"

namespace trevalo::ui {

LinkListFile::LinkListFile(EntryListModel& model, QWidget& window)
    : model_(model), window_(window), deferredRead_(window, [this] { ReadNow(); }) {}

LinkListFile::~LinkListFile() = default;

void LinkListFile::EnsureExists() {
    file_.EnsureExists();
}

// The collapsed list shows nothing: a window never yet on screen is painted first.
void LinkListFile::Reload() {
    const QWindow* shown = window_.windowHandle();
    if (!shown || !shown->isExposed()) {
        deferredRead_.Start();
        return;
    }
    ReadNow();
}

void LinkListFile::ReadDeferred() {
    if (deferredRead_.Waiting()) ReadNow();
}

// Every change is saved as it is made, so a file that nobody else wrote since holds exactly the
// shown list: the views only start over, as after reading it.
void LinkListFile::ReadNow() {
    deferredRead_.Stop();
    if (file_.Unchanged())
        model_.Refill([](store::EntryList&) {});
    else
        model_.Refill([this](store::EntryList& lines) { file_.Load(lines); });
}

const store::EntryList& LinkListFile::Entries() const {
    return model_.Entries();
}

bool LinkListFile::Save(const store::Change& change) {
    ReadDeferred();
    bool merged = false;
    model_.Refill([&](store::EntryList& lines) { merged = file_.Commit(lines, change); });
    return merged;
}

}  // namespace trevalo::ui
