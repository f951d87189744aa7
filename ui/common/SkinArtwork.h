// Drawing a skin's artwork into an image of a given pixel size: from the SVG itself where Qt SVG
// is available, or from images rendered from it at build time (the build picks one of the two
// source files).
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace trevalo::ui {

// The artwork `resource` (":/skins/<name>.svg") stretched over `device` pixels, in an ARGB format
// with a transparent background. An unknown resource draws nothing.
QImage DrawSkinArtwork(const QString& resource, QSize device);

}  // namespace trevalo::ui
