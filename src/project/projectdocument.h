#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace gd {

// Everything the user designs, for all four kinds of saver at once plus the
// music list. A plain value; pages bind to it and ProjectFile reads and
// writes it. Member initialisers are the editor's values at program start.
struct ProjectDocument {
    QStringList Slides;
    int SlideOrder = 0;              // 0 list order; -1 or 1 random (held within -1..1)
    bool StretchToScreen = true;
    QString SlideInterval = QStringLiteral("600");   // hundredths of a second
    QString EffectDuration = QStringLiteral("1500"); // milliseconds
    QString EffectSpeed = QStringLiteral("800");     // stored, never used
    QString EffectSize = QStringLiteral("8");        // block size of the saver's transitions
    QList<int> SelectedEffects;      // ascending, unique positions in the TransitionTable
    QStringList MusicFiles;
    bool RestartMusic = true;
    QString BackgroundColour = QStringLiteral("clBlack");
    QStringList Textures;
    bool CameraOnSpacebar = true;
    int ScreenModeIndex = 0;         // position in ScreenModeList, -1 none
    QString TransitionSpeed = QStringLiteral("30");
    int SceneIndex = 0;              // position in SceneList, -1 none
    QString FlashMovie;
    bool FlashLoop = true;
    bool FlashMenu = true;
    int FlashQualityIndex = 0;       // position in FlashQualityList, -1 none
    QString VideoFile;
    bool VideoLoop = true;

    // The document at program start, with the default transition selection.
    static ProjectDocument atProgramStart();

    // The New command: empties the media of every kind and resets the Flash
    // and video settings; every other field is kept.
    void resetForNewProject();

    bool operator==(const ProjectDocument&) const = default;
};

// A list control's rule for setting its selected position: below -1 selects
// the first entry, past the end the last, -1 none.
int clampListPosition(int position, int entryCount);

} // namespace gd
