// Links and files dropped on the main window, anywhere on its skin or its list: what the drop
// carries is turned into the address and the name of a link to add. A web address is taken as
// dropped, a file or folder as its full path; the name is the page's title where the drop
// carries one (Firefox's text/x-moz-url, or the text of the HTML that browsers drag along), else
// the file's name. Of several items dropped at once, the first is taken.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QMimeData;
class QWidget;

namespace trevalo::ui {

struct DroppedLink {
    QString name;
    QString address;
    int items = 1;  // how many the drop carried
};

// What `data` offers as a link; nothing when it carries neither an address nor a file.
std::optional<DroppedLink> ReadDroppedLink(const QMimeData& data);

class LinkDrop final : public QObject {
    Q_OBJECT
public:
    // Makes `window` a drop target.
    explicit LinkDrop(QWidget& window);

signals:
    void Dropped(const DroppedLink& link);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
};

}  // namespace trevalo::ui
