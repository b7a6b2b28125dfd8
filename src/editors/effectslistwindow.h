#pragma once

#include <QWidget>

namespace gd {

// The floating list of transition effects, created hidden at start and shown beside the "Transition effects:" field.
class Tlistform : public QWidget {
    Q_OBJECT
public:
    explicit Tlistform(QWidget* parent = nullptr);
};

} // namespace gd
