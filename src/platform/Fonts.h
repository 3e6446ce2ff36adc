#pragma once
// The windows are designed around the font 宋体; on this platform it maps to
// an installed Song-style CJK face.

#include <QFont>

namespace quorvane::platform {

inline const QString SongFontName = QStringLiteral("宋体");

void installFontSubstitutions();     // once, at start-up
QFont songFont(double pointSize = 9);

}  // namespace quorvane::platform
