#include "base/failureguard.h"

namespace gd {
Q_LOGGING_CATEGORY(lcFailure, "gd.failure", QtWarningMsg)
} // namespace gd
