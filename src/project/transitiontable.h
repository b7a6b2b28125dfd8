#pragma once

#include <QList>
#include <QString>
#include <array>

namespace gd {

// One named slide transition: its place in the effects list and the code by
// which the transition picture control knows it.
struct TransitionRow {
    int position;
    const char* name;
    int code;
};

// The 134 transitions in the fixed order of the effects list. Positions are
// what projects store and players select; codes are a permutation of 0..133.
class TransitionTable {
public:
    static constexpr int Count = 134;
    static constexpr int NonePosition = 37;   // "None": replaces at once
    static constexpr int NoneCode = 130;
    static constexpr int CutCode = 131;
    static constexpr int CutThroughBlackCode = 132;
    static constexpr int FadeThroughBlackCode = 133;

    static const std::array<TransitionRow, Count>& rows();
    static const TransitionRow& at(int position); // position must be within 0..Count-1
    static QString name(int position);
    static int code(int position);
    static bool isValidPosition(int position) { return position >= 0 && position < Count; }
    // The table position of an effect code, -1 for an unknown code.
    static int positionOfCode(int code);
};

// The 43 positions checked when the program starts, ascending.
const QList<int>& DefaultEffects();

} // namespace gd
