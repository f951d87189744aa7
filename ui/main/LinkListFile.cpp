#include "LinkListFile.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "EntryListModel.h"
#include "ui/common/Handlers.h"

namespace trevalo::ui {

LinkListFile::LinkListFile(EntryListModel& model, QWidget& window)
    : model_(model), window_(window) {}

LinkListFile::~LinkListFile() {
    if (deferred_) qApp->removeEventFilter(this);
}

void LinkListFile::EnsureExists() {
    file_.EnsureExists();
}

// The collapsed list shows nothing: a window never yet on screen is painted first.
void LinkListFile::Reload() {
    const QWindow* shown = window_.windowHandle();
    if (!shown || !shown->isExposed()) {
        if (!deferred_) qApp->installEventFilter(this);
        deferred_ = true;
        return;
    }
    ReadNow();
}

void LinkListFile::ReadDeferred() {
    if (deferred_) ReadNow();
}

// Every change is saved as it is made, so a file that nobody else wrote since holds exactly the
// shown list: the views only start over, as after reading it.
void LinkListFile::ReadNow() {
    if (deferred_) {
        deferred_ = false;
        qApp->removeEventFilter(this);
    }
    if (file_.Unchanged())
        model_.Refill([](store::EntryList&) {});
    else
        model_.Refill([this](store::EntryList& lines) { file_.Load(lines); });
}

// While a read waits for the window's first paint: any input to the program is handled after the
// read, in its order; the read follows the first paint of the main window at once.
bool LinkListFile::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::Drop:
            RunHandler([this] { ReadDeferred(); });
            break;
        case QEvent::Expose:
            if (watched == window_.windowHandle() && window_.windowHandle()->isExposed())
                QMetaObject::invokeMethod(this, Guarded(this, &LinkListFile::ReadDeferred),
                                          Qt::QueuedConnection);
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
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
