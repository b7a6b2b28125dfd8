#pragma once

#include <QWidget>

namespace gd {

// A hidden window, never shown, that owns the message boxes of the preview and build refusals and the support link.
class Tvi : public QWidget {
    Q_OBJECT
public:
    explicit Tvi(QWidget* parent = nullptr);
};

} // namespace gd
