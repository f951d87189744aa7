// The words for what failed: the store's file errors and the shell's reports, as the error box
// shows them.
#pragma once

#include <QString>

#include "platform/Shell.h"
#include "store/LinkFile.h"

namespace trevalo::app {

QString MessageFor(const store::LinkFileError& error);
QString MessageFor(const platform::ShellFailure& failure);

}  // namespace trevalo::app
