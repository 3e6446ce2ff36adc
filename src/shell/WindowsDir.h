#pragma once
// Where the workbook lives. The program's "Windows directory" is the user's
// data folder for Quorvane; the workbook sits below it at a fixed place.

#include <QString>

namespace quorvane {

// $XDG_DATA_HOME/Quorvane (default ~/.local/share/Quorvane) with one "/" appended.
QString Get_Windows_Dir();
QString systemDirOf(const QString &windowsDir);    // windowsDir + "system32/"
QString workbookPathOf(const QString &systemDir);  // systemDir + "kv63/Quorvanekv6.3.xls"
QString calcProfileDir();                          // our soffice's own user profile

}  // namespace quorvane
