/*
 * Checks TransitionTable, the 134 transition effects in the order the editor lists them, each with
 * a position, a name and a numeric code. kRows spells out the expected table row by row. The other
 * tests check that the codes use each of 0..133 exactly once, so positionOfCode inverts code().
 * They also check the named special positions and codes and the 43-position default selection.
 */
#include "project/transitiontable.h"

#include <QSet>
#include <QTest>

using gd::TransitionTable;

class TestTransitionTable : public QObject {
    Q_OBJECT
private slots:
    void row_data();
    void row();
    void codesArePermutation();
    void positionOfCode();
    void specialCodes();
    void defaultEffects();
};

namespace {
// One expected row: the editor position, the display name and the value TransitionTable::code must
// return for that position.
struct Expected {
    int position;
    const char* name;
    int code;
};
// The effects list as the editor shows it.
const Expected kRows[] = {
    {0, "Blinds horizontal", 7},
    {1, "Blinds vertical", 8},
    {2, "Box in", 5},
    {3, "Box out", 6},
    {4, "Cover center horizontal in", 92},
    {5, "Cover center horizontal out", 93},
    {6, "Cover center vertical in", 94},
    {7, "Cover center vertical out", 95},
    {8, "Cover down", 84},
    {9, "Cover left", 85},
    {10, "Cover left down", 88},
    {11, "Cover left up", 89},
    {12, "Cover right", 86},
    {13, "Cover right down", 90},
    {14, "Cover right up", 91},
    {15, "Cover up", 87},
    {16, "Crop left down", 120},
    {17, "Crop left up", 121},
    {18, "Crop right down", 122},
    {19, "Crop right up", 123},
    {20, "Cut", 131},
    {21, "Cut through black", 132},
    {22, "Dissolve", 9},
    {23, "Dissolve horizontal", 10},
    {24, "Dissolve vertical", 11},
    {25, "Expand center", 69},
    {26, "Expand left down", 65},
    {27, "Expand left up", 66},
    {28, "Expand right down", 67},
    {29, "Expand right up", 68},
    {30, "Fade through black", 133},
    {31, "Fold center horizontal", 40},
    {32, "Fold center vertical", 41},
    {33, "Fold down", 36},
    {34, "Fold left", 37},
    {35, "Fold right", 38},
    {36, "Fold up", 39},
    {37, "None", 130},
    {38, "Pour down", 14},
    {39, "Pour left", 15},
    {40, "Pour right", 16},
    {41, "Pour up", 17},
    {42, "Push down", 80},
    {43, "Push left", 81},
    {44, "Push right", 82},
    {45, "Push up", 83},
    {46, "Quad cover", 18},
    {47, "Quad expand", 25},
    {48, "Quad fold", 23},
    {49, "Quad fold copy", 24},
    {50, "Quad shrink", 26},
    {51, "Quad shrink copy", 27},
    {52, "Quad uncover", 19},
    {53, "Quad unfold", 22},
    {54, "Quad wipe in", 20},
    {55, "Quad wipe out", 21},
    {56, "Shape broad star", 30},
    {57, "Shape lens 1", 32},
    {58, "Shape lens 2", 33},
    {59, "Shape parallelogram", 31},
    {60, "Shape sawtooth", 28},
    {61, "Shape spiral anticlockwise", 35},
    {62, "Shape spiralclockwise", 34},
    {63, "Shape star bust", 29},
    {64, "Shrink center", 64},
    {65, "Shrink left down", 60},
    {66, "Shrink left up", 61},
    {67, "Shrink right down", 62},
    {68, "Shrink right up", 63},
    {69, "Skip diagonals", 3},
    {70, "Skip diagonal squares", 4},
    {71, "Skip horizontal", 0},
    {72, "Skip rectangles", 2},
    {73, "Skip verticalical", 1},
    {74, "Squash center horizontal", 52},
    {75, "Squash center vertical", 53},
    {76, "Squash down", 48},
    {77, "Squash left", 49},
    {78, "Squash right", 50},
    {79, "Squash up", 51},
    {80, "Uncover center horizontal in", 104},
    {81, "Uncover center horizontal out", 105},
    {82, "Uncover center vertical in", 106},
    {83, "Uncover center vertical out", 107},
    {84, "Uncover down", 96},
    {85, "Uncover left", 97},
    {86, "Uncover left down", 100},
    {87, "Uncover left up", 101},
    {88, "Uncover right", 98},
    {89, "Uncover right down", 102},
    {90, "Uncover right up", 103},
    {91, "Uncover up", 99},
    {92, "Unfold center horizontal", 46},
    {93, "Unfold center vertical", 47},
    {94, "Unfold down", 42},
    {95, "Unfold left", 43},
    {96, "Unfold right", 44},
    {97, "Unfold up", 45},
    {98, "Unsquash center horizontal", 58},
    {99, "Unsquash center vertical", 59},
    {100, "Unsquash down", 54},
    {101, "Unsquash left", 55},
    {102, "Unsquash right", 56},
    {103, "Unsquash up", 57},
    {104, "Wind in", 12},
    {105, "Wind out", 13},
    {106, "Wipe anticlockwise", 129},
    {107, "Wipe center horizontal in", 124},
    {108, "Wipe center horizontal out", 125},
    {109, "Wipe center vertical in", 126},
    {110, "Wipe center vertical out", 127},
    {111, "Wipe clockwise", 128},
    {112, "Wipe down", 108},
    {113, "Wipe left", 109},
    {114, "Wipe left down", 112},
    {115, "Wipe left up", 113},
    {116, "Wipe rect left down", 116},
    {117, "Wipe rect left up", 117},
    {118, "Wipe rect right down", 118},
    {119, "Wipe rect right up", 119},
    {120, "Wipe right", 110},
    {121, "Wipe right down", 114},
    {122, "Wipe right up", 115},
    {123, "Wipe up", 111},
    {124, "Zoom down", 72},
    {125, "Zoom in", 70},
    {126, "Zoom left", 73},
    {127, "Zoom left down", 76},
    {128, "Zoom left up", 77},
    {129, "Zoom out", 71},
    {130, "Zoom right", 74},
    {131, "Zoom right down", 78},
    {132, "Zoom right up", 79},
    {133, "Zoom up", 75},
};
} // namespace

void TestTransitionTable::row_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    // A compile-time check that kRows has exactly Count rows, so the per-row tests cover the whole
    // table.
    static_assert(std::size(kRows) == TransitionTable::Count);
    for (const Expected& e : kRows)
        QTest::addRow("%d %s", e.position, e.name) << e.position << QString::fromLatin1(e.name) << e.code;
}

void TestTransitionTable::row()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(int, code);
    // at(position).position must echo the position looked up.
    QCOMPARE(TransitionTable::at(position).position, position);
    QCOMPARE(TransitionTable::name(position), name);
    QCOMPARE(TransitionTable::code(position), code);
}

void TestTransitionTable::codesArePermutation()
{
    QSet<int> codes;
    for (const gd::TransitionRow& row : TransitionTable::rows()) {
        // 134 codes, each within 0..Count-1, with 134 distinct values means every code appears
        // exactly once, so code-to-position is one-to-one.
        QVERIFY(row.code >= 0 && row.code < TransitionTable::Count);
        codes.insert(row.code);
    }
    QCOMPARE(codes.size(), TransitionTable::Count);
}

void TestTransitionTable::positionOfCode()
{
    for (int p = 0; p < TransitionTable::Count; ++p)
        QCOMPARE(TransitionTable::positionOfCode(TransitionTable::code(p)), p);
    // Codes outside 0..133 give -1.
    QCOMPARE(TransitionTable::positionOfCode(-1), -1);
    QCOMPARE(TransitionTable::positionOfCode(134), -1);
}

void TestTransitionTable::specialCodes()
{
    // The None row is position 37 with code 130. The Cut, Cut through black and Fade through black
    // codes map back to positions 20, 21 and 30.
    QCOMPARE(TransitionTable::name(TransitionTable::NonePosition), QStringLiteral("None"));
    QCOMPARE(TransitionTable::code(TransitionTable::NonePosition), TransitionTable::NoneCode);
    QCOMPARE(TransitionTable::positionOfCode(TransitionTable::CutCode), 20);
    QCOMPARE(TransitionTable::positionOfCode(TransitionTable::CutThroughBlackCode), 21);
    QCOMPARE(TransitionTable::positionOfCode(TransitionTable::FadeThroughBlackCode), 30);
    // Only positions 0 to 133 are valid.
    QVERIFY(!TransitionTable::isValidPosition(-1));
    QVERIFY(!TransitionTable::isValidPosition(134));
}

void TestTransitionTable::defaultEffects()
{
    // The default selection as ascending positions, ending at 123, Wipe up.
    const QList<int> expected{0, 1, 2, 3, 6, 7, 16, 18, 22, 23, 24, 38, 41, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62,
                              63, 69, 70, 71, 72, 73, 80, 81, 104, 105, 106, 107, 108, 111, 112, 116, 117, 118, 119, 123};
    QCOMPARE(expected.size(), 43);
    QCOMPARE(gd::DefaultEffects(), expected);
}

QTEST_GUILESS_MAIN(TestTransitionTable)
#include "tst_transitiontable.moc"
