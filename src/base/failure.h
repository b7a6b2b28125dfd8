#pragma once

#include <QString>
#include <stdexcept>

namespace gd {

// A failed file operation, conversion or decode. It ends the handler it
// happens in (the application's event dispatch discards it), never the program.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& what) : std::runtime_error(what.toStdString()) {}
};

} // namespace gd
