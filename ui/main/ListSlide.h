// The link list sliding open and closed, two pixels a tick and drawn once per display frame, and
// its rounded clip: the list shows through a mask with rounded corners laid from its top left
// corner, which the window's own shape follows.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QRegion>

class QAbstractScrollArea;
class QTimer;

namespace trevalo::ui {

class SkinnedWindow;

class ListSlide final : public QObject {
    Q_OBJECT
public:
    // `list` lies on `window`, whose shape follows the list's clip. The slide's timer is made on
    // `window` as well, where it is found by its name.
    ListSlide(QAbstractScrollArea& list, SkinnedWindow& window);

    // The list's width when open.
    static constexpr int OpenWidth = 200;

    // Start sliding from wherever the list is; the other direction's slide stops.
    void Open();
    void Close();
    // One tick of the slide, as the timer gives it: two pixels toward the end, where it stops.
    void Step();
    bool Opening() const { return opening_; }

    int Width() const;
    // A clip narrower than the new width widens with it, to the list's full width.
    void SetWidth(int width);

    // Clips the list to its client rectangle's size at its present width: the sunken edge shows
    // above and left, while the bottom and (once the list grows wider) the right are cut off.
    void ClipToClientArea();
    // Clips the list so that its rounded right corners fall beyond the open list's right edge.
    void ClipBeyondOpenEdge();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Clip(QSize size);
    int ClientHeight() const;
    // Holds the window's shape and update requests, or builds and draws what was held.
    void Hold(bool hold);
    // A display frame, rounded up to whole milliseconds.
    qint64 FrameMs() const;

    QAbstractScrollArea& list_;
    SkinnedWindow& window_;
    QTimer* timer_;
    QRegion clip_;
    bool opening_ = false;
    // The window's shape and update requests wait between the slide's drawings.
    bool holding_ = false;
    bool exposeHeld_ = false;
    bool watchingNative_ = false;
    QElapsedTimer drawnAt_;
};

}  // namespace trevalo::ui
