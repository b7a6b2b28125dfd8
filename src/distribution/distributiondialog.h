#pragma once

#include <QDialog>

namespace gd {

// The distribution dialog: title, author and output folder of the installer.
class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(QWidget* parent = nullptr);
};

} // namespace gd
