#include "LinkListKeeper.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSysInfo>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "EntryListModel.h"
#include "store/SyncFolder.h"
#include "ui/common/Handlers.h"

namespace trevalo::ui {
namespace {

constexpr int kGatherMs = 100;

}  // namespace

// A copied disk image may share the system's id, so the host name goes with it.
std::string ThisMachineId() {
    const QByteArray unique =
        QSysInfo::machineUniqueId() + '/' + QSysInfo::machineHostName().toUtf8();
    return store::LinkFile::MachineId(std::string_view(unique.constData(), unique.size()));
}

LinkListKeeper::LinkListKeeper(EntryListModel& model, QWidget& window)
    : model_(model),
      window_(window),
      file_("list.link", store::LinkFile::kMaxSize, ThisMachineId()),
      deferredRead_(window, [this] { ReadNow(); }) {}

LinkListKeeper::~LinkListKeeper() = default;

void LinkListKeeper::EnsureExists() {
    file_.EnsureExists();
}

// The collapsed list shows nothing: a window never yet on screen is painted first.
void LinkListKeeper::Reload() {
    const QWindow* shown = window_.windowHandle();
    if (!shown || !shown->isExposed()) {
        deferredRead_.Start();
        return;
    }
    ReadNow();
}

void LinkListKeeper::ReadDeferred() {
    if (deferredRead_.Waiting()) ReadNow();
}

// Every change is saved as it is made, so a file that nobody else wrote since holds exactly the
// shown list: the views only start over, as after reading it.
void LinkListKeeper::ReadNow() {
    deferredRead_.Stop();
    Watch();
    if (file_.Unchanged())
        model_.Refill([](store::EntryList&) {});
    else
        model_.Refill([this](store::EntryList& lines) { file_.Load(lines); });
    if (file_.Settling()) settle_->start();
}

void LinkListKeeper::OnChangedOutside(std::function<void()> changed) {
    changedOutside_ = std::move(changed);
}

// Started with the first read, so that the first frame waits for none of it.
void LinkListKeeper::Watch() {
    if (!watcher_) {
        watcher_ = std::make_unique<QFileSystemWatcher>();
        gather_ = std::make_unique<QTimer>();
        gather_->setSingleShot(true);
        gather_->setInterval(kGatherMs);
        settle_ = std::make_unique<QTimer>();
        settle_->setSingleShot(true);
        settle_->setInterval(static_cast<int>(store::LinkFile::kSettleSeconds * 1000 + 500));
        const auto changed = [this] { gather_->start(); };
        ConnectHandler(watcher_.get(), &QFileSystemWatcher::fileChanged, gather_.get(), changed);
        ConnectHandler(watcher_.get(), &QFileSystemWatcher::directoryChanged, gather_.get(),
                       changed);
        ConnectHandler(gather_.get(), &QTimer::timeout, gather_.get(), [this] { Changed(); });
        ConnectHandler(settle_.get(), &QTimer::timeout, settle_.get(), [this] { Changed(); });
    }
    // A save replaces the file, which ends its watch: every look renews what is missing.
    const QString list = QFileInfo(QStringLiteral("list.link")).absoluteFilePath();
    const QString folder = QFileInfo(list).absolutePath();
    const QString states =
        QDir(folder).filePath(QString::fromLatin1(store::SyncFolder::kStateFolder));
    QStringList wanted{folder};
    if (QFileInfo::exists(list)) wanted << list;
    if (QFileInfo(states).isDir()) wanted << states;
    QStringList missing;
    const QStringList watched = watcher_->files() + watcher_->directories();
    for (const auto& path : wanted)
        if (!watched.contains(path)) missing << path;
    if (!missing.isEmpty()) watcher_->addPaths(missing);
}

void LinkListKeeper::Changed() {
    Watch();
    const QWindow* shown = window_.windowHandle();
    // A hidden window reads the file when it is activated again.
    if (!shown || !shown->isExposed() || deferredRead_.Waiting()) return;
    if (changedOutside_)
        changedOutside_();
    else
        Refresh();
}

bool LinkListKeeper::Refresh() {
    if (file_.Unchanged()) return false;
    try {
        model_.Refill([this](store::EntryList& lines) { file_.Load(lines); });
    } catch (const store::LinkFileError&) {
    }
    if (settle_ && file_.Settling()) settle_->start();
    return true;
}

const store::EntryList& LinkListKeeper::Entries() const {
    return model_.Entries();
}

bool LinkListKeeper::Save(const store::Change& change) {
    ReadDeferred();
    bool merged = false;
    model_.Refill([&](store::EntryList& lines) { merged = file_.Commit(lines, change); });
    Watch();
    return merged;
}

}  // namespace trevalo::ui
