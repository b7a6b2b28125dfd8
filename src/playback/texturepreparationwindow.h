#pragma once

#include <QDialog>

namespace gd {

// Texture preparation for the 3D engine.
class TResForm : public QDialog {
    Q_OBJECT
public:
    explicit TResForm(QWidget* parent = nullptr);
};

} // namespace gd
