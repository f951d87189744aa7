// Creating controls at their fixed places under their object names, and the fast timer and palette
// every window needs.
#include "Placement.h"

#include <QLabel>
#include <QTimer>

#include "Picture.h"

namespace trevalo::ui {

Picture* PlacePicture(QWidget* parent, const char* objectName, QRect geometry, const char* skin,
                      const QString& hint) {
    auto* picture = Place<Picture>(parent, objectName, geometry,
                                   QStringLiteral(":/skins/") + QLatin1String(skin));
    picture->setToolTip(hint);
    // A picture with a tool tip acts as a button, named by it.
    if (!hint.isEmpty()) picture->MakeButton(hint);
    return picture;
}

QLabel* PlaceLabel(QWidget* parent, const char* objectName, QRect geometry,
                   const QString& caption) {
    auto* label = Place<QLabel>(parent, objectName, geometry, caption);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QTimer* MakeFastTimer(QObject* parent, const char* objectName) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(objectName));
    timer->setInterval(1);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

void PaintAllGroups(QPalette& colours, QPalette::ColorRole role, const QColor& colour) {
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, role, colour);
}

}  // namespace trevalo::ui
