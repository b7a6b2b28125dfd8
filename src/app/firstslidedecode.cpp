#include "app/firstslidedecode.h"

#include "app/runmode.h"
#include "base/folders.h"
#include "imaging/pictureformatregistry.h"
#include "platform/hostwindow.h"
#include "platform/saverhost.h"
#include "playback/displaypicturecache.h"
#include "playback/slideshowrules.h"
#include "project/installedproject.h"
#include "project/projectdocument.h"
#include "project/projectfile.h"
#include "project/saverkind.h"
#include "project/saversettingsfile.h"

#include <QGuiApplication>
#include <QScreen>

namespace gd {

namespace {

// The installed slide show's first slide, decoded for a surface of `surface`
// pixels (empty: not known), with its frame when that is the whole screen;
// `frameOnly`: nothing unless the frame is made.
std::optional<PendingSlide> startInstalledFirstSlide(const ExecutableFolders& folders, QSize surface,
                                                     bool frameOnly)
{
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
    // The frame is kept for the whole screen only. Several monitors: a
    // surface of its own each; a smaller window (XScreenSaver's preview of
    // the saver): a small picture decodes fast, and its frame would replace
    // the full-screen one kept for the same photo.
    const bool wholeScreen = QGuiApplication::screens().size() == 1 && surface == screen->size();
    if (frameOnly && !wholeScreen)
        return std::nullopt;
    registerMainWindowFormats(PictureFormatRegistry::instance());
    const QString first = document.Slides.first();
    if (!wholeScreen)
        return SlideDecoder::startOnGlobalPool(first, screen->size());
    const SlideShowRules::SlideSettings slide = SlideShowRules::slideSettings(document, ShowHost::Saver);
    const FrameLook look{surface, slide.stretch ? FitMode::Stretch : FitMode::Centre,
                         slide.background.value_or(QColor(Qt::black)).rgb() | 0xff000000U};
    // decoded as the show's own take would decode it, so the frame is the one it would compose
    return SlideDecoder::startFirstOnGlobalPool(first, screen->size(), look, DisplayPictureCache());
}

} // namespace

std::optional<PendingSlide> startFirstSlideDecode(const QStringList& arguments, const ExecutableFolders& folders)
{
    if (!projectFileArgument(arguments).isEmpty() || runModeFrom(launchSwitchFrom(arguments)) != RunMode::Saver)
        return std::nullopt;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    // The surface the show will play on: the screen, or XScreenSaver's window.
    QSize surface = screen->size();
    const QString hostWindow = qEnvironmentVariable("XSCREENSAVER_WINDOW").trimmed();
    if (!hostWindow.isEmpty())
        surface = HostWindowFollower::sizeOf(parseWindowId(hostWindow)).value_or(QSize());
    return startInstalledFirstSlide(folders, surface, false);
}

bool prepareFirstSlideFrame(const ExecutableFolders& folders)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // the result is not waited for: the worker keeps the frame when it is done
    return screen && startInstalledFirstSlide(folders, screen->size(), true).has_value();
}

} // namespace gd
