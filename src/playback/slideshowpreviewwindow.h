#pragma once

#include <QWidget>

namespace gd {

// The full-screen slide show preview window.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};

} // namespace gd
