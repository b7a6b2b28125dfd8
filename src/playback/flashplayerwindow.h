#pragma once

#include <QWidget>

namespace gd {

// The Flash player window.
class TFormflash : public QWidget {
    Q_OBJECT
public:
    explicit TFormflash(QWidget* parent = nullptr);
};

} // namespace gd
