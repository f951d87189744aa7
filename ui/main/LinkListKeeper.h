// The link list and the file behind it: read when the main window is activated from another of
// the program's windows (again only when another program may have written the file), every
// change saved as it is made. A window not yet on screen has its list read once it has been
// painted, or at the first input to the program before that; until then that input waits.
// While the window is shown, a change to the file (or to the files a synced list is rebuilt
// from) is read within a moment of its arrival.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "store/LinkFile.h"
#include "ui/common/FirstPaintWait.h"

class QFileSystemWatcher;
class QTimer;
class QWidget;

namespace trevalo::ui {

class EntryListModel;

// The name this machine's saves go under in a folder a sync engine keeps; every program that
// writes the list here (the window, the list commands) uses it.
std::string ThisMachineId();

class LinkListKeeper final {
public:
    // The list shows in `model`; `window` is the main window, whose first paint a read waits for.
    LinkListKeeper(EntryListModel& model, QWidget& window);
    ~LinkListKeeper();

    // Creates the file, empty, when it is missing.
    void EnsureExists();

    // Reads the list (or defers the read, see above). Every read starts the views over, nothing
    // selected, also when the file is known to hold exactly the shown list and is not read.
    void Reload();
    // Reads now a list whose read was deferred; nothing otherwise.
    void ReadDeferred();

    // Runs `changed` when the files changed while the window is shown; it calls Refresh.
    void OnChangedOutside(std::function<void()> changed);
    // Reads the list again when the file is no longer what was read; true when it was read (the
    // views have started over). A failed read leaves the list as it was, for the next activation
    // to report.
    bool Refresh();

    const store::EntryList& Entries() const;

    // Makes and saves `change` without losing what another program wrote to the file since it
    // was read; true when the list came back with that program's lines (see store::LinkFile).
    // A deferred read happens first.
    bool Save(const store::Change& change);

private:
    void ReadNow();
    void Watch();
    void Changed();

    EntryListModel& model_;
    QWidget& window_;
    store::LinkFile file_;
    FirstPaintWait deferredRead_;
    std::function<void()> changedOutside_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    // Gathers the burst of events one save makes into one read.
    std::unique_ptr<QTimer> gather_;
    // Reads again once a list.link that no machine's state explains has settled.
    std::unique_ptr<QTimer> settle_;
};

}  // namespace trevalo::ui
