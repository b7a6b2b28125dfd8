// media info FILE: what the program's media player makes of a file.
#include "jsonoutput.h"
#include "toolcommand.h"

#include "platform/mediaplayer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace gd::tool {

namespace {

// Long enough for GStreamer to read the headers of any local file.
constexpr int LoadTimeoutMs = 15000;

// Runs the event loop until done() holds or the time is up.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || waited.elapsed() > LoadTimeoutMs)
            loop.quit();
    });
    poll.start(5);
    if (!done())
        loop.exec();
    return done();
}

int runMedia(const QStringList& args)
{
    if (args.size() != 2 || args.at(0) != QLatin1String("info"))
        return usageError(QStringLiteral("usage: media info FILE"));
    const QString path = args.at(1);

    std::unique_ptr<MediaPlayer> player = createMediaPlayer();
    player->setFileName(path);
    // Some streams (MP3 without a header of their length) tell their length
    // only once they play; the tool has nobody listening, so it just plays.
    if (player->open())
        player->play();
    const bool loaded = waitFor([&] { return player->status() != MediaPlayer::Status::Loading; });
    if (player->status() != MediaPlayer::Status::Ready) {
        const QString why = loaded ? player->errorString() : QStringLiteral("timed out reading the file");
        QTextStream(stderr) << "glimmerdeck-tool: cannot play " << path << ": " << why << '\n';
        return ExitFailed;
    }
    // The picture size is known from the first frame.
    if (player->hasVideo())
        waitFor([&] { return player->videoSize().isValid() || player->trackHasEnded(); });
    const qint64 length = player->length();
    const QString backend = player->backendName();
    const QSize size = player->videoSize();
    player->close();

    QJsonValue video(QJsonValue::Null);
    if (size.isValid())
        video = QJsonObject{{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}};
    printJson({
        {QStringLiteral("lengthMs"), length},
        {QStringLiteral("backend"), backend},
        {QStringLiteral("video"), video},
    });
    return ExitOk;
}

} // namespace

GD_TOOL_COMMAND("media", "media info FILE", runMedia);

} // namespace gd::tool
