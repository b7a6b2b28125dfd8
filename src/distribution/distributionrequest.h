#pragma once

#include <QString>

namespace gd {

// The four kinds of saver, numbered as "info2.dat" stores them.
enum class SaverKind { SlideShow = 1, Scene3D = 2, FlashMovie = 3, VideoMovie = 4 };

// "1" to "4", the kind's line in "info2.dat".
QString kindDigit(SaverKind kind);

// The five values of the distribution dialog, as typed.
struct DistributionRequest {
    QString Author;
    QString WebSite;
    QString EMail;
    QString Title;
    QString OutputFolder;
};

} // namespace gd
