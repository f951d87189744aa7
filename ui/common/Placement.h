// Placing controls on a skinned window: each at its fixed place, under the object name that
// identifies it (kept stable for tests and tools that look controls up by name).
#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QWidget>
#include <utility>

#include "PictureButton.h"

class QLabel;
class QTimer;

namespace trevalo::ui {

class Picture;
class PictureButton;

template <typename Control, typename... Args>
Control* Place(QWidget* parent, const char* objectName, QRect geometry, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(QLatin1String(objectName));
    control->setGeometry(geometry);
    return control;
}

// A picture showing the skin resource ":/skins/<skin>".
Picture* PlacePicture(QWidget* parent, const char* objectName, QRect geometry, const char* skin);
// A picture button showing ":/skins/<skin>", named by its tool tip `hint`.
PictureButton* PlacePictureButton(QWidget* parent, const char* objectName, QRect geometry,
                                  const char* skin, const QString& hint,
                                  PictureButton::Action action);

// A label whose caption starts at its top left corner.
QLabel* PlaceLabel(QWidget* parent, const char* objectName, QRect geometry, const QString& caption);

// The 1 ms timer that drives the slide and the dragging, stopped.
QTimer* MakeFastTimer(QObject* parent, const char* objectName);

// `colour` for `role` whether the window is active, inactive or disabled.
void PaintAllGroups(QPalette& colours, QPalette::ColorRole role, const QColor& colour);

}  // namespace trevalo::ui
