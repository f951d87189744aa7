// The interface's fonts, with close stand-ins where the designed faces are not installed.
#pragma once

#include <QFont>
#include <QString>

namespace trevalo::ui {

// `family` at `pixelSize` pixels; when the family is missing, the closest installed sans face of
// the same pixel size.
QFont UiFont(const QString& family, int pixelSize);

// "MS Sans Serif", 11 pixels: the windows' base font.
QFont BaseFont();

}  // namespace trevalo::ui
