#pragma once

// Media files for tests, made on the spot with sox and GStreamer's
// gst-launch-1.0 (MIDI: midiwriter.h), so nothing is downloaded.
#include "common/midiwriter.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace gd::test {

inline bool runFixtureTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// A sine tone of the given length, 22.05 kHz mono.
inline bool makeWav(const QString& path, double seconds)
{
    return runFixtureTool(QStringLiteral("sox"), {"-n", "-r", "22050", "-c", "1", path, "synth",
                                                  QString::number(seconds), "sine", "440"});
}

// MPEG audio with a length header, so its length is known before playing.
inline bool makeMp3(const QString& path, double seconds)
{
    const int buffers = int(seconds * 44100 / 1024 + 0.5);
    return runFixtureTool(QStringLiteral("gst-launch-1.0"),
                          {"-q", "audiotestsrc", QStringLiteral("num-buffers=%1").arg(buffers), "samplesperbuffer=1024",
                           "!", "audio/x-raw,rate=44100,channels=1", "!", "lamemp3enc", "!", "xingmux", "!",
                           "filesink", "location=" + path});
}

// A Motion-JPEG AVI of a test pattern at 25 frames per second.
inline bool makeAvi(const QString& path, int frames, int width, int height)
{
    return runFixtureTool(QStringLiteral("gst-launch-1.0"),
                          {"-q", "videotestsrc", QStringLiteral("num-buffers=%1").arg(frames), "!",
                           QStringLiteral("video/x-raw,width=%1,height=%2,framerate=25/1").arg(width).arg(height),
                           "!", "jpegenc", "!", "avimux", "!", "filesink", "location=" + path});
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// 4 quarters at 120 bpm (2000 ms), then 4 at 240 bpm (1000 ms): 3000 ms.
inline QByteArray tempoChangingMidi()
{
    return writeMidi({{0, 500000}, {1920, 250000}}, 3840);
}

} // namespace gd::test
