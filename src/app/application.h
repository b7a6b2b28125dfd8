#pragma once

#include <QApplication>

namespace gd {

// The application object. Its event dispatch is the failure guard: whatever
// escapes a handler, timer tick or creation step is discarded, so a failure
// ends that handler only and the message loop goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The application title: "Glimmerdeck", or an installed saver's own title
    // in its settings box and preview.
    static void setTitle(const QString& title);
    static QString title();
};

} // namespace gd
