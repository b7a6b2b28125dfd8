/*
 * Sets the document's program-start and New values, and clamps a list control's stored position
 * into its list.
 */
#include "project/projectdocument.h"

#include "project/transitiontable.h"

namespace gd {

ProjectDocument ProjectDocument::atProgramStart()
{
    ProjectDocument document;
    document.SelectedEffects = DefaultEffects();
    return document;
}

void ProjectDocument::resetForNewProject()
{
    Slides.clear();
    Textures.clear();
    FlashMovie.clear();
    FlashLoop = true;
    FlashMenu = true;
    FlashQualityIndex = 0;
    VideoFile.clear();
    VideoLoop = true;
    MusicFiles.clear();
}

int clampListPosition(int position, int entryCount)
{
    // For 17 entries: -5 gives 0, 20 gives 16 and -1 stays -1; with no entries every position
    // gives -1.
    if (position == -1 || entryCount <= 0)
        return -1;
    if (position < -1)
        return 0;
    if (position >= entryCount)
        return entryCount - 1;
    return position;
}

} // namespace gd
