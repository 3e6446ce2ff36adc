#pragma once
// File and folder names made from what the teacher typed (an exam, a class,
// a student's name): they stay readable and can never leave their folder.

#include <QString>

namespace quorvane::platform {

// `text` as one file or folder name: no path separators or characters
// other systems forbid (/ \ : * ? " < > | become "_"), no control or
// invisible formatting characters, blanks collapsed, no leading dot (so
// neither "." nor ".." nor a hidden file), no trailing dot or blank, at most
// `maxLength` characters; `fallback` when nothing is left.
QString safeFileName(const QString &text, const QString &fallback, int maxLength = 80);

}  // namespace quorvane::platform
