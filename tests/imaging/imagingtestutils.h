#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdlib>

namespace imagingtest {

struct Difference {
    int maximum = 0;   // largest difference of one channel, 0..255
    double mean = 0;   // mean difference over all channels of all pixels
    bool sameSize = true;
};

// Channel differences of two pictures as they are seen: premultiplied ARGB,
// so the colour of a faint pixel counts as little as it shows.
inline Difference compareImages(const QImage& actual, const QImage& expected)
{
    Difference d;
    if (actual.size() != expected.size()) {
        d.sameSize = false;
        d.maximum = 255;
        return d;
    }
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* re = reinterpret_cast<const QRgb*>(e.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int diffs[4] = {std::abs(qAlpha(ra[x]) - qAlpha(re[x])), std::abs(qRed(ra[x]) - qRed(re[x])),
                                  std::abs(qGreen(ra[x]) - qGreen(re[x])), std::abs(qBlue(ra[x]) - qBlue(re[x]))};
            for (int c : diffs) {
                d.maximum = std::max(d.maximum, c);
                total += c;
            }
        }
    }
    d.mean = total / (4.0 * a.width() * a.height());
    return d;
}

inline bool haveConvert()
{
    return !QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty();
}

// Runs ImageMagick's convert; returns its error output, empty on success.
inline QString runConvert(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("convert"), arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000))
        return QStringLiteral("convert did not finish");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("convert failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return {};
}

// The independent decoder's view of a file: ImageMagick decodes it (turning
// it upright by its orientation) into a 32-bit PNG that Qt reads back.
inline QImage referenceDecode(const QString& path, const QString& scratchPng)
{
    const QString error = runConvert({path + QStringLiteral("[0]"), QStringLiteral("-auto-orient"),
                                      QStringLiteral("PNG32:") + scratchPng});
    if (!error.isEmpty())
        return {};
    return QImage(scratchPng);
}

} // namespace imagingtest
