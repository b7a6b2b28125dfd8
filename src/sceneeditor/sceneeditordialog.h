#pragma once

#include <QDialog>

namespace gd {

// The 3D scene editor dialog.
class TScEdit : public QDialog {
    Q_OBJECT
public:
    explicit TScEdit(QWidget* parent = nullptr);
};

} // namespace gd
