#pragma once

#include <QLoggingCategory>
#include <exception>

namespace gd {

// Off by default; QT_LOGGING_RULES="glimmerdeck.failure=true" shows what was discarded.
Q_DECLARE_LOGGING_CATEGORY(lcFailure)

// Runs one handler. A failure that escapes it is discarded (recorded in the
// glimmerdeck.failure category): it ends this handler only, and the caller goes on.
// Returns false when the handler failed.
template <typename Handler>
bool runGuarded(const char* where, Handler&& handler) noexcept
{
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        qCDebug(lcFailure, "%s: %s", where, e.what());
    } catch (...) {
        qCDebug(lcFailure, "%s: unknown failure", where);
    }
    return false;
}

} // namespace gd
