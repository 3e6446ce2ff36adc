#pragma once
// Where the program finds its own read-only files (the help page). An
// installed program keeps them in <prefix>/share/quorvane beside <prefix>/bin;
// the build tree mirrors that layout (build/src/quorvane, build/share/quorvane),
// so both are found relative to the running executable. Programs elsewhere in
// the build tree (tests) fall back to the source tree's copy.

#include <QString>

namespace quorvane::platform {

// The folder <executable's folder>/../share/quorvane.
QString installedDataDir();

// The full path of one of the program's files. When no copy is found, the
// installed location is returned, so a message can name where it should be.
QString dataFilePath(const QString &name);

}  // namespace quorvane::platform
