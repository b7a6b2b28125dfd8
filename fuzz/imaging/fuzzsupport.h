#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

// Metafile text needs fonts, and fonts need a GUI application; the offscreen
// platform gives one without a display.
inline void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

inline QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Fuzzed headers may ask for any canvas; decoding for a small target keeps
// each run short while exercising the same record handling.
constexpr int FuzzTargetSide = 256;
