// The product's promise, without a window of ours: a project becomes one
// installer; installed per user, its saver runs with "/s"; uninstalled, it
// leaves nothing. Once per kind, with the assembled ProgramFolder (program,
// tool, compiler, 3D engine, Flash backend).
#include "common/mediafixtures.h"
#include "common/swffixtures.h"
#include "platform/windowfinder.h"
#include "project/projectfile.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace gd;

// What the installed saver of each kind shows.
enum class Shows { FirstSlide, Engine, MovingMovie, Video };
// Registers Shows with the meta-type system so a QTest data column and QFETCH can hold it.
Q_DECLARE_METATYPE(Shows)

namespace {

struct Result {
    // Stays -1 after a timeout or a crash, because run sets it only after a normal exit.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class EndToEnd {
public:
    // HOME and the XDG data and config homes point into the temporary root, so the installer and
    // the installed saver write only there. This lets the uninstall check see everything they left
    // behind. The data home is created up front.
    EndToEnd()
    {
        m_environment.insert("HOME", home());
        m_environment.insert("XDG_DATA_HOME", dataHome());
        m_environment.insert("XDG_CONFIG_HOME", m_root.filePath("home/.config"));
        QDir().mkpath(dataHome());
    }
    QString home() const { return m_root.filePath("home"); }
    QString dataHome() const { return m_root.filePath("home/.local/share"); }
    QString path(const QString& name) const { return m_root.filePath(name); }

    Result run(const QString& program, const QStringList& arguments, int timeout = 120000)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(m_root.path());
        process.start(program, arguments);
        Result result;
        // On timeout the process is killed and reaped before returning, so no child outlives the
        // call.
        if (!process.waitForFinished(timeout)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }
    QProcessEnvironment environment() const { return m_environment; }

private:
    QTemporaryDir m_root;
    // Starts from the full system environment, so PATH and the display settings still reach the
    // child processes.
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
};

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    // Files only, hidden and system ones included, in every subfolder. Empty folders left behind
    // do not count.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

bool nearColour(const QColor& a, const QColor& b, int tolerance = 40)
{
    // Each RGB channel may differ by at most tolerance. For example, (200,30,30) is near red
    // (255,0,0) at 55 but not at the default 40, because 255-200 is 55.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QImage grabScreen()
{
    // Window id 0 makes Qt grab the entire primary screen.
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// Distinct colours (rounded to 32 steps) along the row at a third of the height.
int coloursAcross(const QImage& shot)
{
    // Samples every 8th pixel. Integer division then multiplication maps each channel to one of 8
    // levels, e.g. 100/32*32 gives 96, so slight noise within one bar does not count as another
    // colour.
    QSet<QRgb> colours;
    const int y = shot.height() / 3;
    for (int x = 0; x < shot.width(); x += 8) {
        const QColor c = shot.pixelColor(x, y);
        colours.insert(qRgb(c.red() / 32 * 32, c.green() / 32 * 32, c.blue() / 32 * 32));
    }
    return colours.size();
}

bool hasPixel(const QImage& shot, bool (*wanted)(const QColor&))
{
    // Tests one pixel in 16, on a 4-pixel grid, and stops at the first match.
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            if (wanted(shot.pixelColor(x, y)))
                return true;
    return false;
}

bool isGreen(const QColor& c)
{
    // The thresholds allow for shading: (40,200,60) counts as green, while pure yellow (255,255,0)
    // fails on red.
    return c.green() > 150 && c.red() < 90 && c.blue() < 90;
}

bool isYellow(const QColor& c)
{
    return c.red() > 150 && c.green() > 150 && c.blue() < 90;
}

// The 3D engine shows a top-level window titled "Started" while it runs.
bool engineRunning()
{
    return WindowFinder::instance().topLevelWindowExists(QStringLiteral("Started"));
}

bool savePicture(const QString& path, const QColor& colour)
{
    // The file format follows the path's suffix, so both the .png slides and the .jpg textures
    // come from here.
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(path);
}

// The engine ends on a click, as for a user; the saver watches its window.
void clickScreenCentre()
{
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    // QProcess::execute waits for the command to finish, and its exit status is ignored.
    QProcess::execute(QStringLiteral("xdotool"),
                      {"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "1"});
}

} // namespace

class tst_DistributeEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void fromProjectToUninstall_data();
    void fromProjectToUninstall();
};

void tst_DistributeEndToEnd::fromProjectToUninstall_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Shows>("shows");
    // Titles with double quotes and braces check that such characters survive into the installer
    // name, the saver file name and its data folder name.
    QTest::newRow("slide show") << "slideshow" << QStringLiteral("End \"to\" {End}") << Shows::FirstSlide;
    QTest::newRow("3D") << "3d" << QStringLiteral("End \"3D\" {End}") << Shows::Engine;
    QTest::newRow("Flash") << "flash" << QStringLiteral("End \"Flash\" {End}") << Shows::MovingMovie;
    QTest::newRow("video") << "video" << QStringLiteral("End \"Video\" {End}") << Shows::Video;
}

void tst_DistributeEndToEnd::fromProjectToUninstall()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(Shows, shows);
    // Names the assembled program folder, from which the tool is run.
    const QString programFolder = qEnvironmentVariable("GD_PROGRAM_FOLDER");
    EndToEnd e;
    QDir().mkpath(e.path("pictures/second"));
    QDir().mkpath(e.path("media"));

    // A small project of the kind, with fixtures of our own making.
    ProjectDocument d = ProjectDocument::atProgramStart();
    // Kept outside the switch because the Flash check later compares the screen against
    // movie.background.
    SwfMovieOptions movie;
    movie.frames = 48;
    movie.background = QColor(0x33, 0x66, 0x99);
    switch (shows) {
    case Shows::FirstSlide:
        // Two pictures in different folders, and only the first, red, is looked for on screen.
        QVERIFY(savePicture(e.path("pictures/red.png"), Qt::red));
        QVERIFY(savePicture(e.path("pictures/second/blue.png"), Qt::blue));
        d.Slides << e.path("pictures/red.png") << e.path("pictures/second/blue.png");
        break;
    case Shows::Engine:
        QVERIFY(savePicture(e.path("pictures/green.jpg"), Qt::green));
        QVERIFY(savePicture(e.path("pictures/second/yellow.jpg"), Qt::yellow));
        d.Textures << e.path("pictures/green.jpg") << e.path("pictures/second/yellow.jpg");
        break;
    case Shows::MovingMovie:
        d.FlashMovie = test::writeMovieFixture(e.path("media"), QStringLiteral("movie.swf"), movie);
        QVERIFY(!d.FlashMovie.isEmpty());
        break;
    case Shows::Video:
        QVERIFY(test::makeAvi(e.path("media/clip.avi"), 250, 320, 240));
        d.VideoFile = e.path("media/clip.avi");
        break;
    }
    ProjectFile::write(e.path("show.gld"), d);

    // The build gets 300 seconds instead of run's 120-second default, and so does the install
    // below.
    const Result built = e.run(programFolder + "/glimmerdeck-tool",
                               {"distribute", e.path("show.gld"), "--title", title, "--author", "Ann; Co",
                                "--website", "example.org", "--out", e.path("out"), "--kind", kind},
                               300000);
    QVERIFY2(built.exitCode == 0, built.err.constData());
    // Expected as <title>_setup.exe in the output folder, with the quotes and braces kept in the
    // name.
    const QString installer = e.path("out/" + title + "_setup.exe");
    QVERIFY2(built.out.contains("_setup.exe"), built.out.constData());
    QVERIFY(QFileInfo(installer).isExecutable());
    // After a successful build, the staging folder named after the title under the program
    // folder's temp must be gone.
    QVERIFY(!QFileInfo::exists(programFolder + "/temp/" + title));

    // The silent install must print the installed saver's path, which is compared below.
    const Result installed = e.run(installer, {"--silent"}, 300000);
    QVERIFY2(installed.exitCode == 0, installed.err.constData());
    // A per-user install lands under the data home set by EndToEnd, as <title>.scr plus a data
    // folder of the same name.
    const QString saverFolder = e.dataHome() + "/glimmerdeck/screensavers";
    const QString saver = saverFolder + "/" + title + ".scr";
    const QString dataFolder = saverFolder + "/" + title;
    QCOMPARE(QString::fromUtf8(installed.out).trimmed(), saver);
    QVERIFY(QFileInfo(saver).isExecutable());
    // Only the plain files of the data folder, sorted by name, so that the slide-show row can
    // compare an exact list.
    const QStringList data = QDir(dataFolder).entryList(QDir::Files, QDir::Name);
    QVERIFY(data.contains("info.dat"));
    QVERIFY(data.contains("info2.dat"));
    switch (shows) {
    case Shows::FirstSlide:
        // The slides are flattened into the data folder, and blue.png from the subfolder is
        // included.
        QCOMPARE(data, (QStringList{"blue.png", "info.dat", "info2.dat", "red.png"}));
        break;
    case Shows::Engine:
        // For 3D the data folder must hold the engine executable and 3dtemp.dat, with the two
        // textures as numbered files under temp_photos.
        QVERIFY2(QFileInfo(dataFolder + "/vantor.exe").isExecutable(), qPrintable(data.join(", ")));
        QVERIFY(data.contains("3dtemp.dat"));
        QVERIFY(QFileInfo::exists(dataFolder + "/temp_photos/1.jpg"));
        QVERIFY(QFileInfo::exists(dataFolder + "/temp_photos/2.jpg"));
        break;
    case Shows::MovingMovie:
        QVERIFY(data.contains("movie.swf"));
        QVERIFY(!filesUnder(dataFolder + "/flashplayer").isEmpty());
        break;
    case Shows::Video:
        QVERIFY(data.contains("clip.avi"));
        break;
    }

    // The installed saver starts full screen with "/s" from its DataFolder.
    QProcess running;
    // Uses the same environment as the install, so the saver finds its data under the temporary
    // home.
    running.setProcessEnvironment(e.environment());
    running.start(saver, {"/s"});
    QVERIFY(running.waitForStarted());
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QPoint centre = screen->geometry().center();
    bool shown = false;
    // Starts true so that only the 3D case, which sets it, can fail that check.
    bool endedWithEngine = true;
    switch (shows) {
    case Shows::FirstSlide:
        // The first slide, red, stretched over the screen.
        shown =
            QTest::qWaitFor([&] { return nearColour(grabScreen().pixelColor(centre), Qt::red, 55); }, 30000);
        break;
    case Shows::Engine:
        // The saver starts the engine in its DataFolder, which shows the
        // project's textures (green and yellow objects); once the engine has
        // gone, the saver goes too.
        shown = QTest::qWaitFor([] { return engineRunning(); }, 60000)
                && QTest::qWaitFor(
                    [] {
                        const QImage shot = grabScreen();
                        return hasPixel(shot, isGreen) && hasPixel(shot, isYellow);
                    },
                    30000);
        // Clicks on every poll until the engine window is gone, and the saver must then exit on
        // its own within 30 seconds.
        if (shown) {
            QTest::qWaitFor(
                [&] {
                    clickScreenCentre();
                    return !engineRunning();
                },
                30000);
            endedWithEngine = running.waitForFinished(30000);
        }
        break;
    case Shows::MovingMovie:
        // The movie's background fills the stage and its square moves: two
        // grabs a second apart both show the movie and differ.
        shown = QTest::qWaitFor(
            [&] {
                // A point near the left edge at mid-height must show the background in both grabs.
                // The two whole images must also differ.
                const QPoint onStage(screen->geometry().width() / 10, centre.y());
                const QImage before = grabScreen();
                QTest::qWait(1000);
                const QImage after = grabScreen();
                return nearColour(before.pixelColor(onStage), movie.background, 30)
                       && nearColour(after.pixelColor(onStage), movie.background, 30) && before != after;
            },
            60000);
        break;
    case Shows::Video:
        // The test pattern's colour bars across the screen.
        shown = QTest::qWaitFor([&] { return coloursAcross(grabScreen()) >= 5; }, 60000);
        break;
    }
    // Read before the kill below. For every kind but 3D, the saver must still be running once the
    // show was seen.
    const bool stillRunning = running.state() == QProcess::Running;
    if (shows == Shows::Engine && engineRunning())
        clickScreenCentre(); // leave no engine behind a failed check
    // Killed and reaped before any check can return early, so a failed QVERIFY leaves no saver
    // running.
    running.kill();
    running.waitForFinished();
    QVERIFY2(shown, running.readAllStandardError().constData());
    if (shows == Shows::Engine)
        QVERIFY2(endedWithEngine, "the saver stayed after the engine had ended");
    else
        QVERIFY(stillRunning);

    // The same installer with --uninstall, under run's default 120-second timeout.
    const Result removed = e.run(installer, {"--silent", "--uninstall"});
    QVERIFY2(removed.exitCode == 0, removed.err.constData());
    // Both the program's tree under the data home and the data home's applications folder must
    // hold no files.
    QCOMPARE(filesUnder(e.dataHome() + "/glimmerdeck"), QStringList());
    QCOMPARE(filesUnder(e.dataHome() + "/applications"), QStringList());
}

QTEST_MAIN(tst_DistributeEndToEnd)
#include "tst_distributeendtoend.moc"
