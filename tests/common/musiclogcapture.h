#pragma once

// Collects what the music playlist logs (glimmerdeck.music) while it lives:
// "play INDEX PATH" and "finished", as someone debugging a saver sees them.
#include <QLoggingCategory>
#include <QStringList>

namespace gd::test {

class MusicLogCapture {
public:
    MusicLogCapture()
    {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("glimmerdeck.music.debug=true"));
        m_previous = qInstallMessageHandler(&MusicLogCapture::handle);
    }
    ~MusicLogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    MusicLogCapture(const MusicLogCapture&) = delete;
    MusicLogCapture& operator=(const MusicLogCapture&) = delete;

    const QStringList& captured() const { return lines(); }

private:
    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (qstrcmp(context.category, "glimmerdeck.music") == 0)
            lines() << message;
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace gd::test
