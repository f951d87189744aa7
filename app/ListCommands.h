// The list from a command line, without any window: a link added, the links listed, bookmarks
// imported from and exported to a browser's bookmark file. Each works on list.link in the current
// folder, saves as the editor does, prints what it did and returns the exit status.
#pragma once

#include <QString>

namespace trevalo::app {

int AddLink(const QString& name, const QString& target);
// One link a line: name, tab, target, in UTF-8.
int ListLinks();
int ImportBookmarks(const QString& path);
int ExportBookmarks(const QString& path);

}  // namespace trevalo::app
