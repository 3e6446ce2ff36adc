#pragma once
// The sheets are laid out for 宋体 (SimSun), the Song face Chinese
// spreadsheets use, which Linux desktops do not have under that name. Our
// own Calc profile replaces it with the installed Song face, so sheets and
// printouts use a Song face while the workbook keeps the name 宋体.

#include <QString>

namespace quorvane {

inline const QString SongFaceName = QStringLiteral("宋体");
inline const QString SongFaceLatinName = QStringLiteral("SimSun");
inline const QString InstalledSongFace = QStringLiteral("Noto Serif CJK SC");  // fonts-noto-cjk

// Adds the replacement 宋体 / SimSun → InstalledSongFace to the Calc user
// profile in `profileDir` (its registrymodifications.xcu), once; other
// settings of the profile stay as they are. Call it before Calc starts on
// that profile. Returns false when the profile file cannot be written.
bool addSongFaceReplacement(const QString &profileDir);

}  // namespace quorvane
