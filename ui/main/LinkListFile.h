// The link list and the file behind it: read when the main window is activated from another of
// the program's windows (again only when another program may have written the file), every
// change saved as it is made. A window not yet on screen has its list read once it has been
// painted, or at the first input to the program before that; until then that input waits.
#pragma once

#include <QObject>

#include "store/LinkFile.h"

class QWidget;

namespace trevalo::ui {

class EntryListModel;

class LinkListFile final : public QObject {
    Q_OBJECT
public:
    // The list shows in `model`; `window` is the main window, whose first paint a read waits for.
    LinkListFile(EntryListModel& model, QWidget& window);
    ~LinkListFile() override;

    // Creates the file, empty, when it is missing.
    void EnsureExists();

    // Reads the list (or defers the read, see above). Every read starts the views over, nothing
    // selected, also when the file is known to hold exactly the shown list and is not read.
    void Reload();
    // Reads now a list whose read was deferred; nothing otherwise.
    void ReadDeferred();

    const store::EntryList& Entries() const;

    // Makes and saves `change` without losing what another program wrote to the file since it
    // was read; true when the list came back with that program's lines (see store::LinkFile).
    // A deferred read happens first.
    bool Save(const store::Change& change);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadNow();

    EntryListModel& model_;
    QWidget& window_;
    store::LinkFile file_;
    // The read waits for the window's first paint.
    bool deferred_ = false;
};

}  // namespace trevalo::ui
