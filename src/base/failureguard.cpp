/*
 * Defines the failure category; its debug messages stay off unless enabled.
 */
#include "base/failureguard.h"

namespace gd {
Q_LOGGING_CATEGORY(lcFailure, "glimmerdeck.failure", QtWarningMsg)
} // namespace gd
