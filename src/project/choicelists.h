#pragma once

#include <QStringList>

namespace gd {

// The fixed entries of the editor's drop-down lists whose positions the
// project stores. Only positions are stored; the texts are for display.
const QStringList& ScreenModeList();     // 29 entries, 0 "Default system mode"
const QStringList& SceneList();          // 17 entries, 16 "CUSTOM SCENE"
const QStringList& FlashQualityList();   // 2 entries

constexpr int CustomScenePosition = 16;

} // namespace gd
