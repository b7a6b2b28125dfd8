#pragma once

#include "project/saverkind.h"

#include <QString>

namespace gd {

// The five values of the distribution dialog, as typed.
struct DistributionRequest {
    QString Author;
    QString WebSite;
    QString EMail;
    QString Title;
    QString OutputFolder;
};

} // namespace gd
