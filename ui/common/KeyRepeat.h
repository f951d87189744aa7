// Telling a held key from a key pressed again. The X server repeats a held key as a release and
// a press with the same time stamp; Qt marks such a pair as a repeat only when the press has
// already arrived as it handles the release. Here the release of a key that acts when released is
// held back for a moment: a press of the same key stamped within a few milliseconds of it makes
// the pair a repeat (the release is dropped, the press delivered marked as a repeat), anything
// else delivers the release first. Installed on the application, it serves every window. Events
// without a time stamp (made up by the program or its tests) pass as they are.
//
// Showing a window activates it at once in the program's own account (WindowStack), while the
// window system moves its keyboard focus a little later: keys it sends meanwhile to another of
// the program's windows are sent on to the active one, so that a window shown by a key takes the
// keys typed after that key, however soon they come and whatever the hold above delayed.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class QKeyEvent;

namespace trevalo::ui {

class KeyRepeat final : public QObject {
    Q_OBJECT
public:
    explicit KeyRepeat(QObject* parent = nullptr);
    ~KeyRepeat() override;

    // A press stamped at most this long after a release of its key is the key held.
    static constexpr int RepeatGapMs = 8;
    // How long a release waits for such a press.
    static constexpr int HoldMs = 40;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Delivers the release held back, if any, to where it was going.
    void Deliver();
    // Where a key that the window system sent to `watched` belongs: the active window of the
    // program when `watched` is the native window of another of its windows.
    static QObject* KeyTarget(QObject* watched);
    // Sends `key` to `target` in place of `watched`; false (nothing done) when they are the same.
    bool SendOn(QObject* target, QObject* watched, QKeyEvent* key);

    QPointer<QObject> receiver_;
    std::unique_ptr<QKeyEvent> held_;
    QTimer timer_;
    bool delivering_ = false;
};

}  // namespace trevalo::ui
