#include "app/firstslidedecode.h"

#include "app/runmode.h"
#include "base/folders.h"
#include "imaging/pictureformatregistry.h"
#include "playback/displaypicturecache.h"
#include "project/installedproject.h"
#include "project/projectdocument.h"
#include "project/projectfile.h"
#include "project/saverkind.h"
#include "project/saversettingsfile.h"

#include <QGuiApplication>
#include <QScreen>

namespace gd {

std::optional<PendingSlide> startFirstSlideDecode(const QStringList& arguments, const ExecutableFolders& folders)
{
    if (!projectFileArgument(arguments).isEmpty() || runModeFrom(launchSwitchFrom(arguments)) != RunMode::Saver)
        return std::nullopt;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    SaverSettings settings;
    if (!SaverSettingsFile::read(joinPath(folders.DataFolder, QString::fromLatin1(SaverSettingsFile::FileName)),
                                 settings)
             .ok
        || saverKindFromSettingsDigit(settings.Kind) != SaverKind::SlideShow)
        return std::nullopt;
    ProjectDocument document;
    if (!ProjectFile::read(joinPath(folders.DataFolder, QStringLiteral("info.dat")), document).ok
        || document.Slides.isEmpty())
        return std::nullopt;
    pointMediaIntoDataFolder(document, folders.DataFolder);
    registerMainWindowFormats(PictureFormatRegistry::instance());
    return SlideDecoder::startOnGlobalPool(document.Slides.first(), screen->size(), DisplayPictureCache());
}

} // namespace gd
