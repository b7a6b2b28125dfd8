/*
 * Tests the program started as an installed screen saver, with its settings and project read from
 * the data folder beside a screen saver file. Every test writes info2.dat (settings) and info.dat
 * (project) into the "Sunny Beach" folder of one temporary directory that lives for the whole run,
 * so files left by an earlier test stay there unless a later one overwrites them. It then builds a
 * TForm1 with a switch such as "/s" and the folders derived by installedFolders. The first-slide
 * tests call startFirstSlideDecode before any window exists, hand its result to the window, and
 * check the frame shown against the one the show composes. The cache those decodes write goes
 * under the same temporary directory, so tests wait for the global thread pool before counting or
 * clearing its entries.
 */
#include "app/application.h"
#include "app/firstslidedecode.h"
#include "app/mainwindow.h"
#include "app/runmode.h"
#include "base/linefile.h"
#include "effects/colornames.h"
#include "effects/composition.h"
#include "effects/effectsimage.h"
#include "imaging/pictureformatregistry.h"
#include "imaging/jpegencoder.h"
#include "playback/slideshowplayer.h"
#include "project/projectfile.h"
#include "project/saversettingsfile.h"

#include "common/musiclogcapture.h"

#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace gd;


// The installed copy: DIR/NAME.scr beside its DataFolder DIR/NAME.
class tst_InstalledSaver : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void kindChoosesThePage_data();
    void kindChoosesThePage();
    void projectLoadsWithMediaInTheDataFolder();
    void saverKeepsTheProgramTitle();
    void missingSettingsStillEndOnInput();
    void brokenProjectLeavesTheTimerStopped();
    void projectFileArgument_data();
    void projectFileArgument();
    void gldArgumentOpensTheProjectInTheEditor();
    void saverMusicPlaysOnlyWhenEnabled_data();
    void saverMusicPlaysOnlyWhenEnabled();
    void firstSlideDecodeStartsOnlyForAnInstalledSlideShow_data();
    void firstSlideDecodeStartsOnlyForAnInstalledSlideShow();
    void firstSlideDecodedEarlyIsTheOneShown();
    void firstSlideFrameIsTheFrameTheShowComposes_data();
    void firstSlideFrameIsTheFrameTheShowComposes();
    void settingsBoxPreparesTheFirstFrame_data();
    void settingsBoxPreparesTheFirstFrame();
    void firstSlideComesFromTheCacheWhileThePhotoIsUnchanged();

private:
    // Only the path of the .scr file is used and nothing here creates it; each expected path below
    // is built from the "Sunny Beach" folder beside it.
    ExecutableFolders installedFolders() const
    {
        return ExecutableFolders::fromExecutablePath(m_dir.filePath("Sunny Beach.scr"));
    }
    // Sets only Kind and Title; every other setting keeps its SaverSettings default when written
    // to info2.dat.
    void writeSettings(const QString& kind, const QString& title = QStringLiteral("Sunny Beach"));

    // One directory for the whole run, holding the data folder, the project and settings files
    // and, through XDG_CACHE_HOME, the picture cache.
    QTemporaryDir m_dir;
};

// Runs once, before any test function, so every decode in the run already sees the test's own
// cache location.
void tst_InstalledSaver::initTestCase()
{
    // the first slide's cache entries go to this test's folder, not the user's
    qputenv("XDG_CACHE_HOME", m_dir.filePath("cache").toLocal8Bit());
}

// Runs before every test function and every data row; mkpath also succeeds when the folder already
// exists, so files left by earlier tests remain.
void tst_InstalledSaver::init()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath("Sunny Beach"));
    // Reset before each test so that saverKeepsTheProgramTitle can tell whether building a saver
    // window replaced this title with the one from the settings.
    Application::setTitle(QStringLiteral("Glimmerdeck"));
}

void tst_InstalledSaver::writeSettings(const QString& kind, const QString& title)
{
    SaverSettings settings;
    settings.Kind = kind;
    settings.Title = title;
    SaverSettingsFile::write(m_dir.filePath("Sunny Beach/info2.dat"), settings);
}

// Kinds "1" to "4" select pages 0 to 3 in order; any other text, including "7" or an empty string,
// falls back to page 0, the slide show.
void tst_InstalledSaver::kindChoosesThePage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("page");
    QTest::newRow("slide show") << "1" << 0;
    QTest::newRow("3D") << "2" << 1;
    QTest::newRow("Flash") << "3" << 2;
    QTest::newRow("video") << "4" << 3;
    QTest::newRow("other text plays a slide show") << "7" << 0;
    QTest::newRow("empty plays a slide show") << "" << 0;
}

void tst_InstalledSaver::kindChoosesThePage()
{
    QFETCH(QString, kind);
    QFETCH(int, page);
    writeSettings(kind);
    // The "/s" switch with the installed folders is what makes TForm1 read info2.dat and run as a
    // saver.
    TForm1 window({QStringLiteral("/s")}, installedFolders());
    QCOMPARE(int(window.activePage()), page);
    QVERIFY(!window.menuWidget()); // the editor's elements are gone
}

// The project stores paths from other machines; after loading, each slide and music file is
// expected under the data folder by its bare file name.
void tst_InstalledSaver::projectLoadsWithMediaInTheDataFolder()
{
    writeSettings("1");
    ProjectDocument document;
    document.Slides = {QStringLiteral("C:\\Photos\\a.jpg"), QStringLiteral("/home/ann/b c.png")};
    document.MusicFiles = {QStringLiteral("D:\\Music\\song.mid")};
    document.VideoFile = QStringLiteral("C:\\Movies\\clip.avi");
    ProjectFile::write(m_dir.filePath("Sunny Beach/info.dat"), document);

    TForm1 window({QStringLiteral("/s")}, installedFolders());
    window.loadInstalledProject();
    const QString data = m_dir.filePath("Sunny Beach");
    // For example "C:\\Photos\\a.jpg" becomes DATA/a.jpg and "/home/.../b c.png" becomes DATA/b
    // c.png: both backslash and slash separators are cut, and a space in the name is kept.
    QCOMPARE(window.document().Slides, (QStringList{data + "/a.jpg", data + "/b c.png"}));
    QCOMPARE(window.document().MusicFiles, QStringList{data + "/song.mid"});
    // the video is pointed there by its player, not by the load
    QCOMPARE(window.document().VideoFile, document.VideoFile);
    // A successful load starts the slide timer; brokenProjectLeavesTheTimerStopped checks the
    // opposite case.
    QVERIFY(window.slideShowPlayer().timer().isActive());
}

void tst_InstalledSaver::saverKeepsTheProgramTitle()
{
    // The settings' title differs from the title set in init, so an unchanged Application::title()
    // shows the saver did not take the settings' title.
    writeSettings("1", QStringLiteral("Sunny Beach"));
    TForm1 window({QStringLiteral("/s")}, installedFolders());
    QCOMPARE(Application::title(), QStringLiteral("Glimmerdeck"));
}

// Writes no settings of its own; the saver is still expected to end on both key and mouse input
// and to show the slide show page.
void tst_InstalledSaver::missingSettingsStillEndOnInput()
{
    TForm1 window({QStringLiteral("/s")}, installedFolders());
    QVERIFY(window.saverRunValues().exitOnKey);
    QVERIFY(window.saverRunValues().exitOnMouse);
    QCOMPARE(window.activePage(), EditorPage::SlideShow);
}

void tst_InstalledSaver::brokenProjectLeavesTheTimerStopped()
{
    writeSettings("1");
    // A project made of the single line "two" cannot be read, so loadInstalledProject must leave
    // the slide timer stopped.
    writeLines(m_dir.filePath("Sunny Beach/info.dat"), {QStringLiteral("two")});
    TForm1 window({QStringLiteral("/s")}, installedFolders());
    window.loadInstalledProject();
    QVERIFY(!window.slideShowPlayer().timer().isActive());
}

void tst_InstalledSaver::projectFileArgument_data()
{
    QTest::addColumn<QString>("name"); // created in the temporary folder unless it starts with "!"
    QTest::addColumn<bool>("opens");
    QTest::newRow("project") << "holiday.gld" << true;
    QTest::newRow("upper-case extension") << "HOLIDAY.GLD" << true;
    QTest::newRow("missing file keeps the switch rules") << "!missing.gld" << false;
    QTest::newRow("other extension") << "holiday.txt" << false;
}

// Files without a leading "!" are created empty, since only their existence and extension matter
// here.
void tst_InstalledSaver::projectFileArgument()
{
    QFETCH(QString, name);
    QFETCH(bool, opens);
    QString path;
    if (name.startsWith('!')) {
        path = m_dir.filePath(name.mid(1));
    } else {
        path = m_dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The single argument comes back unchanged when it names an existing file ending in .gld, in
    // any letter case; otherwise the result is empty.
    QCOMPARE(gd::projectFileArgument({path}), opens ? path : QString());
    // A switch is never taken as a project file, whatever the data row.
    QVERIFY(gd::projectFileArgument({QStringLiteral("/s")}).isEmpty());
}

void tst_InstalledSaver::gldArgumentOpensTheProjectInTheEditor()
{
    // "/p..." as a path's start would otherwise mean the host's preview
    const QString folder = m_dir.filePath("p");
    QVERIFY(QDir().mkpath(folder));
    ProjectDocument document;
    document.Slides = {QStringLiteral("/pictures/one.jpg")};
    ProjectFile::write(folder + "/holiday.gld", document);
    // Built from the argument alone, without the installed folders, so it runs as the editor and
    // opens the file.
    TForm1 window({folder + "/holiday.gld"});
    QCOMPARE(window.runMode(), RunMode::Editor);
    // The title is the file name followed by "- " and the program title set in init.
    QCOMPARE(window.windowTitle(), QStringLiteral("holiday.gld- Glimmerdeck"));
    QCOMPARE(window.document().Slides, document.Slides);
}


void tst_InstalledSaver::saverMusicPlaysOnlyWhenEnabled_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("musicEnabled");
    QTest::addColumn<QStringList>("musicFiles");
    // How many "play " lines the music log should hold: one for a non-empty list with music
    // enabled, none when music is off or the list is empty.
    QTest::addColumn<int>("tracksStarted");
    QTest::newRow("slide show, music on") << "1" << true << QStringList{"D:\\Music\\song.mid"} << 1;
    QTest::newRow("video, music on") << "4" << true << QStringList{"D:\\Music\\song.mid"} << 1;
    QTest::newRow("music off: silence whatever the list") << "1" << false << QStringList{"D:\\Music\\song.mid"}
                                                           << 0;
    QTest::newRow("music on, empty list") << "1" << true << QStringList{} << 0;
}

void tst_InstalledSaver::saverMusicPlaysOnlyWhenEnabled()
{
    QFETCH(QString, kind);
    QFETCH(bool, musicEnabled);
    QFETCH(QStringList, musicFiles);
    SaverSettings settings;
    settings.Kind = kind;
    settings.MusicEnabled = musicEnabled;
    SaverSettingsFile::write(m_dir.filePath("Sunny Beach/info2.dat"), settings);
    ProjectDocument document;
    document.MusicFiles = musicFiles;
    document.Slides = {QStringLiteral("C:\\Photos\\a.jpg")};
    document.VideoFile = QStringLiteral("C:\\Movies\\clip.avi");
    ProjectFile::write(m_dir.filePath("Sunny Beach/info.dat"), document);

    // Created before the window and kept after it, so lines logged while the window closes are
    // counted too.
    gd::test::MusicLogCapture log;
    {
        // The window lives only in this block and is destroyed at its closing brace, before the
        // final count.
        TForm1 window({QStringLiteral("/s")}, installedFolders());
        window.loadInstalledProject();
        window.show(); // the show step starts the music
        QFETCH(int, tracksStarted);
        // A started track is polled for because playback starts after show; when none is expected
        // there is nothing to poll, so a short wait lets the show step run first.
        if (tracksStarted)
            QTRY_COMPARE(log.captured().filter(QStringLiteral("play ")).size(), tracksStarted);
        else
            QTest::qWait(50); // the show step has run: nothing started
    }
    // Fetched again because the first QFETCH is scoped to the block above.
    QFETCH(int, tracksStarted);
    QCOMPARE(log.captured().filter(QStringLiteral("play ")).size(), tracksStarted);
    if (tracksStarted)
        QCOMPARE(log.captured().first(), "play 0 " + m_dir.filePath("Sunny Beach/song.mid"));
}

void tst_InstalledSaver::firstSlideDecodeStartsOnlyForAnInstalledSlideShow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("projectLines"); // empty: a project of two slides
    QTest::addColumn<bool>("starts");
    // A decode should start only for "/s" in either letter case, with kind "1" and a readable
    // project that has slides; every other row must return no pending decode.
    QTest::newRow("/s slide show") << QStringList{"/s"} << "1" << QStringList() << true;
    QTest::newRow("/S in capitals") << QStringList{"/S"} << "1" << QStringList() << true;
    QTest::newRow("/p: its window is small") << QStringList{"/p", "123"} << "1" << QStringList() << false;
    QTest::newRow("/c") << QStringList{"/c"} << "1" << QStringList() << false;
    QTest::newRow("editor") << QStringList() << "1" << QStringList() << false;
    QTest::newRow("3D saver") << QStringList{"/s"} << "2" << QStringList() << false;
    // A null kind makes the test write no settings file for this row.
    QTest::newRow("no settings") << QStringList{"/s"} << QString() << QStringList() << false;
    QTest::newRow("broken project") << QStringList{"/s"} << "1" << QStringList{"two"} << false;
    // A project whose first line is "0" is read as holding no slides.
    QTest::newRow("no slides") << QStringList{"/s"} << "1" << QStringList{"0"} << false;
}

void tst_InstalledSaver::firstSlideDecodeStartsOnlyForAnInstalledSlideShow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, kind);
    QFETCH(QStringList, projectLines);
    QFETCH(bool, starts);
    // isNull rather than isEmpty, so only QString() skips the write and the other rows always
    // write their kind.
    if (!kind.isNull())
        writeSettings(kind);
    const QString project = m_dir.filePath("Sunny Beach/info.dat");
    if (projectLines.isEmpty()) {
        ProjectDocument document;
        document.Slides = {QStringLiteral("C:\\Photos\\a.jpg"), QStringLiteral("C:\\Photos\\b.jpg")};
        ProjectFile::write(project, document);
    } else {
        // A non-empty projectLines is written as raw lines, bypassing ProjectFile, to make
        // projects that fail to load or hold no slides.
        writeLines(project, projectLines);
    }

    std::optional<PendingSlide> pending = startFirstSlideDecode(arguments, installedFolders());
    QCOMPARE(pending.has_value(), starts);
    if (!pending)
        return;
    // the path and size the project load asks for, so it takes this decode over
    QCOMPARE(pending->path, m_dir.filePath("Sunny Beach/a.jpg"));
    QCOMPARE(pending->target, QGuiApplication::primaryScreen()->size());
    QVERIFY(pending->look); // one screen: its frame is made too
    QCOMPARE(pending->look->surface, QGuiApplication::primaryScreen()->size());
    // result() blocks until the background decode ends; a.jpg was never written, so both images
    // come back null.
    const DecodedSlide decoded = pending->result.result();
    QVERIFY(decoded.picture.isNull()); // no such file: a failed slide, not a crash
    QVERIFY(decoded.frame.isNull());
}

void tst_InstalledSaver::firstSlideDecodedEarlyIsTheOneShown()
{
    writeSettings("1");
    const QString photo = m_dir.filePath("Sunny Beach/a.jpg");
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    // A uniform red picture, so the centre pixel of whatever frame is shown must be red.
    writeJpeg(red, photo, 90);
    ProjectDocument document;
    document.Slides = {QStringLiteral("C:\\Photos\\a.jpg")};
    ProjectFile::write(m_dir.filePath("Sunny Beach/info.dat"), document);

    std::optional<PendingSlide> pending = startFirstSlideDecode({QStringLiteral("/s")}, installedFolders());
    QVERIFY(pending);
    // The decode must have finished before the file is removed, or it could fail to read the
    // photo.
    pending->result.waitForFinished();
    // Gone from the disk: only the early decode can still show it.
    QVERIFY(QFile::remove(photo));
    TForm1 window({QStringLiteral("/s")}, installedFolders());
    // Adopted before loadInstalledProject, so the load finds a decode already pending for its
    // first slide.
    window.adoptFirstSlideDecode(std::move(*pending));
    window.loadInstalledProject();
    EffectsImage surface;
    surface.resize(QGuiApplication::primaryScreen()->size());
    window.slideShowPlayer().play({&surface}, ShowHost::Saver);
    window.slideShowPlayer().showFirstSlide();
    QVERIFY(surface.hasPicture());
    const QColor shown = surface.currentFrame().pixel(surface.width() / 2, surface.height() / 2);
    // The thresholds allow for JPEG error around pure red; the colour name is printed when it
    // fails.
    QVERIFY2(shown.red() > 240 && shown.green() < 16, qPrintable(shown.name()));
}

// The first slide shown from the frame made ahead (or kept from an earlier
// start) is pixel for pixel the frame the show composes from the photo, for
// either fit and any background; a surface of another size than the frame
// was made for gets the photo fitted to it, at once or when it is resized.
void tst_InstalledSaver::firstSlideFrameIsTheFrameTheShowComposes_data()
{
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QSize>("surface"); // empty: the screen's size
    QTest::addColumn<QSize>("resizedTo"); // empty: not resized
    QTest::newRow("stretched") << true << "clBlack" << QSize() << QSize();
    QTest::newRow("centred on a colour") << false << "$00336699" << QSize() << QSize();
    QTest::newRow("a smaller surface than foreseen") << false << "clBlack" << QSize(300, 500) << QSize();
    QTest::newRow("resized after the first slide") << false << "clBlack" << QSize() << QSize(500, 300);
}

void tst_InstalledSaver::firstSlideFrameIsTheFrameTheShowComposes()
{
    QFETCH(bool, stretch);
    QFETCH(QString, background);
    QFETCH(QSize, surface);
    QFETCH(QSize, resizedTo);
    writeSettings("1");
    const QString photo = m_dir.filePath("Sunny Beach/wide.jpg");
    // A 900x300 picture whose pixels all differ along both axes, so any shift or scaling mistake
    // changes the compared frame.
    QImage picture(900, 300, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    writeJpeg(picture, photo, 90);
    ProjectDocument document;
    document.Slides = {QStringLiteral("C:\\Photos\\wide.jpg")};
    document.StretchToScreen = stretch;
    document.BackgroundColour = background;
    ProjectFile::write(m_dir.filePath("Sunny Beach/info.dat"), document);

    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Decodes for the larger of the screen and the surface in each dimension, then composes; with
    // a 1024x768 screen and a 300x500 surface the decode target is 1024x768.
    const auto expected = [&](QSize size) {
        const QImage decoded = PictureFormatRegistry::instance().loadForDisplay(photo, screen.expandedTo(size));
        return composeFrame(decoded, size, stretch ? FitMode::Stretch : FitMode::Centre,
                            StringToColor(background)->rgb());
    };
    // twice: the frame made by the first start's decode, then the one kept in the cache
    for (int start = 0; start < 2; ++start) {
        std::optional<PendingSlide> pending = startFirstSlideDecode({QStringLiteral("/s")}, installedFolders());
        QVERIFY(pending);
        pending->result.waitForFinished();
        // Waits for the background write of the kept frame, so start 1 can find it.
        QThreadPool::globalInstance()->waitForDone(); // the frame is kept
        QCOMPARE(pending->result.result().picture.isNull(), start == 1);
        TForm1 window({QStringLiteral("/s")}, installedFolders());
        window.adoptFirstSlideDecode(std::move(*pending));
        window.loadInstalledProject();
        EffectsImage shown;
        shown.resize(surface.isEmpty() ? screen : surface);
        window.slideShowPlayer().play({&shown}, ShowHost::Saver);
        window.slideShowPlayer().showFirstSlide();
        // The frame shown must equal, pixel for pixel, a frame composed directly from the photo at
        // the surface's size.
        QCOMPARE(shown.currentFrame(), expected(shown.size()));
        if (!resizedTo.isEmpty()) {
            shown.resize(resizedTo);
            // Tells the player the surface changed size; the frame is then expected to be composed
            // again for 500x300.
            window.slideShowPlayer().surfacesResized();
            QCOMPARE(shown.currentFrame(), expected(resizedTo));
        }
        // Stops playback while the surface still exists, because the surface is destroyed at the
        // end of this loop pass.
        window.slideShowPlayer().stopPlaying();
    }
}

// What the settings box leaves for the first "/s" after an install: the
// frame kept, so that start decodes nothing; nothing for another kind or a
// show without slides.
void tst_InstalledSaver::settingsBoxPreparesTheFirstFrame_data()
{
    // Only a slide-show kind with at least one slide should leave a kept frame; kind "2" or an
    // empty slide list leaves none.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("slides");
    QTest::addColumn<bool>("prepared");
    QTest::newRow("slide show") << "1" << 1 << true;
    QTest::newRow("3D saver") << "2" << 1 << false;
    QTest::newRow("no slides") << "1" << 0 << false;
}

void tst_InstalledSaver::settingsBoxPreparesTheFirstFrame()
{
    QFETCH(QString, kind);
    QFETCH(int, slides);
    QFETCH(bool, prepared);
    writeSettings(kind);
    QImage green(80, 60, QImage::Format_RGB32);
    green.fill(Qt::green);
    writeJpeg(green, m_dir.filePath("Sunny Beach/green.jpg"), 90);
    ProjectDocument document;
    if (slides > 0)
        document.Slides = {QStringLiteral("C:\\Photos\\green.jpg")};
    ProjectFile::write(m_dir.filePath("Sunny Beach/info.dat"), document);
    QThreadPool::globalInstance()->waitForDone(); // what earlier tests keep is kept before the count
    QDir cache(m_dir.filePath("cache/glimmerdeck/display-pictures"));
    // Empties the cache so the count below sees only what prepareFirstSlideFrame keeps;
    // removeRecursively also returns true when the folder does not exist.
    QVERIFY(cache.removeRecursively());

    // Returns whether a frame was prepared; the kept entry is written in the background, hence the
    // wait before counting.
    QCOMPARE(prepareFirstSlideFrame(installedFolders()), prepared);
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(cache.entryList({QStringLiteral("*.pixels")}, QDir::Files).size(), prepared ? 1 : 0);
    if (!prepared)
        return;
    std::optional<PendingSlide> pending = startFirstSlideDecode({QStringLiteral("/s")}, installedFolders());
    QVERIFY(pending);
    const DecodedSlide first = pending->result.result();
    QVERIFY(first.picture.isNull()); // nothing decoded
    // The kept frame is sized for the primary screen, which is the size the first "/s" start asks
    // for.
    QCOMPARE(first.frame.size(), QGuiApplication::primaryScreen()->size());
    QThreadPool::globalInstance()->waitForDone();
}

// The next start shows the first slide as decoded before, without decoding
// the photo: while the photo keeps its size and time; a touched photo is
// decoded again.
void tst_InstalledSaver::firstSlideComesFromTheCacheWhileThePhotoIsUnchanged()
{
    writeSettings("1");
    const QString photo = m_dir.filePath("Sunny Beach/b.jpg");
    const auto jpegOf = [this](Qt::GlobalColor colour) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.filePath("colour.jpg");
        writeJpeg(image, path, 90);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Two JPEGs of different colour from the same image size, read back as bytes so they can be
    // padded and written to the photo's path.
    QByteArray red = jpegOf(Qt::red), blue = jpegOf(Qt::blue);
    // the same length, so only the time tells them apart (a decoder stops at the end marker)
    const qsizetype length = std::max(red.size(), blue.size());
    red.append(length - red.size(), '\0');
    blue.append(length - blue.size(), '\0');
    const auto writePhoto = [&photo](const QByteArray& bytes) {
        QFile file(photo);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(writePhoto(red));
    // A fixed time a minute in the past, so it can be set again after each rewrite and leave the
    // modification time identical.
    const QDateTime photoTime = QDateTime::currentDateTime().addSecs(-60);
    {
        QFile file(photo);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(photoTime, QFileDevice::FileModificationTime));
    }
    ProjectDocument document;
    document.Slides = {QStringLiteral("C:\\Photos\\b.jpg")};
    ProjectFile::write(m_dir.filePath("Sunny Beach/info.dat"), document);
    // Runs one "/s" start and returns the centre colour of its first frame, or an invalid colour
    // when no decode started or the frame is null.
    const auto firstSlideColour = [this] {
        std::optional<PendingSlide> pending = startFirstSlideDecode({QStringLiteral("/s")}, installedFolders());
        const QImage frame = pending ? pending->result.result().frame : QImage();
        QThreadPool::globalInstance()->waitForDone(); // the entry is written beside
        return frame.isNull() ? QColor() : QColor(frame.pixel(frame.width() / 2, frame.height() / 2));
    };

    QThreadPool::globalInstance()->waitForDone(); // what earlier tests keep is kept before the count
    QDir cache(m_dir.filePath("cache/glimmerdeck/display-pictures"));
    QVERIFY(cache.removeRecursively());
    // The first start after clearing the cache decodes the red photo and keeps exactly one .pixels
    // entry.
    QVERIFY(firstSlideColour().red() > 240);
    QCOMPARE(cache.entryList({QStringLiteral("*.pixels")}, QDir::Files).size(), 1);
    // The blue bytes have the red file's length and get the same time back, so size and time match
    // the cached entry.
    QVERIFY(writePhoto(blue));
    {
        QFile file(photo);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(photoTime, QFileDevice::FileModificationTime));
    }
    QVERIFY2(firstSlideColour().red() > 240, "kept in the cache");
    {
        // Moving the time 30 seconds later makes the entry stale, so the blue photo must be
        // decoded.
        QFile file(photo);
        QVERIFY(file.open(QIODevice::ReadWrite)
                && file.setFileTime(photoTime.addSecs(30), QFileDevice::FileModificationTime));
    }
    const QColor decoded = firstSlideColour();
    QVERIFY2(decoded.blue() > 240 && decoded.red() < 16, qPrintable(decoded.name()));
}

QTEST_MAIN(tst_InstalledSaver)
#include "tst_installedsaver.moc"
