#pragma once

#include "base/failure.h"
#include "base/linefile.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

// A finding that is no crash: report it and abort, so libFuzzer keeps the input.
[[noreturn]] inline void fuzzFinding(const char* what, const QStringList& lines = {})
{
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    for (const QString& line : lines)
        std::fprintf(stderr, "  |%s|\n", qUtf8Printable(line));
    std::abort();
}

// One run of a text file reader over the input, then the resave check: the
// lines a value read from any bytes saves to must read back to a value that
// saves to the same lines, or a resave would change a project each time.
// read(reader, value) is the reader, toLines(value) the writer's lines.
template <typename Value, typename Read, typename ToLines>
int fuzzLineReader(const uint8_t* data, size_t size, Read read, ToLines toLines)
{
    try {
        Value first{};
        gd::LineReader input = gd::LineReader::fromBytes(fuzzBytes(data, size));
        read(input, first);
        const QStringList lines = toLines(first);
        Value again{};
        gd::LineReader saved = gd::LineReader::fromBytes(gd::encodeLines(lines));
        read(saved, again);
        const QStringList resaved = toLines(again);
        if (resaved != lines)
            fuzzFinding("a resave changes the file", resaved);
    } catch (const gd::Failure&) {
    }
    return 0;
}
