// Held keys told from keys pressed again, and keys sent on to the window the program activated.
#include "KeyRepeat.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include "SkinnedWindow.h"
#include "WindowStack.h"

#include "Handlers.h"

namespace trevalo::ui {
namespace {

// The keys whose release does something: launching, submitting, pressing a button, deleting.
bool ActsOnRelease(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Delete:
        case Qt::Key_Insert:
            return true;
        default:
            return false;
    }
}

// The program's window whose native window `watched` is, if any.
SkinnedWindow* OwnWindowWithHandle(QObject* watched) {
    auto* window = qobject_cast<QWindow*>(watched);
    if (window == nullptr) return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window) return qobject_cast<SkinnedWindow*>(widget);
    return nullptr;
}

}  // namespace

KeyRepeat::KeyRepeat(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(HoldMs);
    ConnectHandler(&timer_, &QTimer::timeout, this, &KeyRepeat::Deliver);
}

KeyRepeat::~KeyRepeat() = default;

bool KeyRepeat::eventFilter(QObject* watched, QEvent* event) {
    if (delivering_) return false;
    switch (event->type()) {
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            Deliver();
            QObject* target = KeyTarget(watched);
            // Without a time stamp (made up, not from a keyboard) no press can be matched to it.
            if (key->isAutoRepeat() || !ActsOnRelease(key->key()) || key->timestamp() == 0)
                return SendOn(target, watched, key);
            held_.reset(key->clone());
            receiver_ = target;
            timer_.start();
            return true;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!held_) return SendOn(KeyTarget(watched), watched, key);
            const bool close = key->timestamp() >= held_->timestamp() &&
                               key->timestamp() - held_->timestamp() <= RepeatGapMs;
            if (key->isAutoRepeat() || key->key() != held_->key() || !close) {
                // The release goes first, and the press then where that release left the
                // keyboard: a window it showed takes the keys typed after it.
                Deliver();
                return SendOn(KeyTarget(watched), watched, key);
            }
            timer_.stop();
            held_.reset();
            QKeyEvent repeat(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(),
                             key->nativeVirtualKey(), key->nativeModifiers(), key->text(), true,
                             static_cast<quint16>(key->count()), key->device());
            repeat.setTimestamp(key->timestamp());
            delivering_ = true;
            QCoreApplication::sendEvent(KeyTarget(watched), &repeat);
            delivering_ = false;
            event->setAccepted(repeat.isAccepted());
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // What came before goes first.
            Deliver();
            return false;
        default:
            return false;
    }
}

QObject* KeyRepeat::KeyTarget(QObject* watched) {
    SkinnedWindow* active = WindowStack::Instance().Active();
    if (active == nullptr || !active->isVisible() || active->windowHandle() == nullptr)
        return watched;
    SkinnedWindow* own = OwnWindowWithHandle(watched);
    if (own == nullptr || own == active) return watched;
    return active->windowHandle();
}

bool KeyRepeat::SendOn(QObject* target, QObject* watched, QKeyEvent* key) {
    if (target == watched) return false;
    delivering_ = true;
    QCoreApplication::sendEvent(target, key);
    delivering_ = false;
    return true;
}

void KeyRepeat::Deliver() {
    timer_.stop();
    if (!held_) return;
    // Emptied before sending, so a nested call from the receiver's handler finds nothing to
    // deliver twice.
    const std::unique_ptr<QKeyEvent> release = std::move(held_);
    const QPointer<QObject> receiver = receiver_;
    receiver_.clear();
    // The receiver was destroyed while the release waited; the release is discarded.
    if (!receiver) return;
    delivering_ = true;
    QCoreApplication::sendEvent(receiver, release.get());
    delivering_ = false;
}

}  // namespace trevalo::ui
