// The words for what failed: the store's file errors and the shell's reports, as the error box
// shows them.
#pragma once

#include <QString>

#include "platform/Shell.h"
#include "store/LinkFile.h"

namespace trevalo::app {

QString Worded(const store::LinkFileError& error);
QString Worded(const platform::ShellFailure& failure);

}  // namespace trevalo::app
