/*
 * watchForEnd works out the kind's end rules for this host and starts a ShowEndWatch on the
 * window. When the watch fires, it runs beforeEnd and then closes the window or asks the host to
 * close it, choosing the same way as endSaver.
 */
#include "playback/saversurface.h"

#include "platform/saverhost.h"

#include <QPointer>
#include <QWidget>

namespace gd {

SaverSurface::~SaverSurface() = default;

void SaverSurface::watchForEnd(QWidget& window, SaverKind kind, const SaverRunValues& values,
                               std::function<void()> beforeEnd, std::function<bool()> engineRunning)
{
    const ShowEndRules rules = showEndRules(kind, saverHost(values), values.exitOnMouse, values.exitOnKey);
    m_endWatch = std::make_unique<ShowEndWatch>(window);
    m_endWatch->start(
        rules,
        [rules, beforeEnd = std::move(beforeEnd), target = QPointer<QWidget>(&window)](ShowEnd end) {
            // beforeEnd runs even when the window is already gone, so what plays is still stopped.
            if (beforeEnd)
                beforeEnd();
            if (!target)
                return;
            const bool movement = end == ShowEnd::Movement || end == ShowEnd::CursorAway;
            if ((movement && rules.movementClosesDirectly) || end == ShowEnd::EngineGone)
                target->close();
            else
                requestHostClose(target);
        },
        std::move(engineRunning));
}

} // namespace gd
