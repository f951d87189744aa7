// Creating controls at their fixed places under their object names, and the fast timer and palette
// every window needs.
#include "Placement.h"

#include <QLabel>
#include <QTimer>

#include "Picture.h"

namespace trevalo::ui {

Picture* PlacePicture(QWidget* parent, const char* objectName, QRect geometry, const char* skin) {
    return Place<Picture>(parent, objectName, geometry,
                          QStringLiteral(":/skins/") + QLatin1String(skin));
}

PictureButton* PlacePictureButton(QWidget* parent, const char* objectName, QRect geometry,
                                  const char* skin, const QString& hint,
                                  PictureButton::Action action) {
    return Place<PictureButton>(parent, objectName, geometry,
                                QStringLiteral(":/skins/") + QLatin1String(skin), hint, action);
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
