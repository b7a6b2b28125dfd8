#pragma once

#include <QDialog>

namespace gd {

// The installer build progress window. In Preview and Saver its creation loads the installed project.
class TForm10 : public QDialog {
    Q_OBJECT
public:
    explicit TForm10(QWidget* parent = nullptr);
};

} // namespace gd
