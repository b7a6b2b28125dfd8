#pragma once

#include "base/failure.h"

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

// libFuzzer's set-up entry point, the same for every target.
inline int initializeFuzzTarget()
{
    ensureGuiApplication();
    return 0;
}

// One run of a decoder over the input: any bytes must give a picture or a
// gd::Failure; anything else (a crash, a sanitizer report) is a finding.
template <typename Decode>
int fuzzDecoder(const uint8_t* data, size_t size, Decode decode)
{
    ensureGuiApplication();
    try {
        decode(fuzzBytes(data, size));
    } catch (const gd::Failure&) {
    }
    return 0;
}
