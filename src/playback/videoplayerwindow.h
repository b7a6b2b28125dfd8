#pragma once

#include <QWidget>

namespace gd {

// The video player window.
class Tvideoform : public QWidget {
    Q_OBJECT
public:
    explicit Tvideoform(QWidget* parent = nullptr);
};

} // namespace gd
