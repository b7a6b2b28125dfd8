// The end-of-show watch: every kind's rules in every host in one table, and
// the watch applying them to real input, the polled cursor and the engine.
#include "playback/showendwatch.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

using namespace gd;

// Registering SaverKind and ShowHost as metatypes lets QTest::addColumn and QFETCH carry them in
// the rule table below. Without it the data-driven test does not compile.
Q_DECLARE_METATYPE(SaverKind)
Q_DECLARE_METATYPE(ShowHost)

namespace {

// "key", "button", "step N" (one reported movement of N px on one axis),
// "creep" (ten reported movements of 2 px), "cursor N" (the polled cursor N px
// from the start), "engine gone", "host gone" (the foreign window drawn in was
// destroyed), "hidden", "iconified".
std::optional<ShowEnd> judgeAll(const ShowEndRules& rules, const QString& input)
{
    using Type = WatchedInput::Type;
    // Both points start at (100,100), so every distance in the table is measured from there. The
    // same non-const object is passed to every call in a creep, so whatever judgeShowEnd keeps in
    // it carries over from one move to the next.
    WatchedPositions positions{QPoint(100, 100), QPoint(100, 100)};
    // words[0] picks the kind of input. words[1], where present, is a pixel distance read with
    // toInt, so "step 3" becomes 3.
    const QStringList words = input.split(' ');
    if (words[0] == "key")
        return judgeShowEnd(rules, positions, {Type::Key});
    if (words[0] == "button")
        return judgeShowEnd(rules, positions, {Type::MouseButton});
    if (words[0] == "step")
        return judgeShowEnd(rules, positions, {Type::MouseMove, QPoint(100 + words[1].toInt(), 100)});
    if (words[0] == "creep") {
        // The moves go to (102,102), (104,104) and so on up to (120,120), and the first end any of
        // them yields is returned. Rows expect no end from a creep even though it ends 20 px off
        // on each axis, so the movement rule must judge each report against the one before it.
        for (int i = 1; i <= 10; ++i)
            if (auto end = judgeShowEnd(rules, positions, {Type::MouseMove, QPoint(100 + 2 * i, 100 + 2 * i)}))
                return end;
        return std::nullopt;
    }
    if (words[0] == "cursor")
        return judgeShowEnd(rules, positions, {Type::CursorPoll, QPoint(100, 100 + words[1].toInt())});
    if (words[0] == "engine")
        return judgeShowEnd(rules, positions, {Type::EnginePoll, {}, false});
    if (words[0] == "host")
        return judgeShowEnd(rules, positions, {Type::HostWindowGone});
    // Every other word becomes a Hide. Its fourth field is true only for "iconified", so "hidden",
    // or any unknown word, gives a plain hide.
    return judgeShowEnd(rules, positions, {Type::Hide, {}, true, words[0] == "iconified"});
}

} // namespace

// Each private slot is one Qt Test case, and each _data slot supplies the rows for the slot of the
// same name.
class tst_ShowEndWatch : public QObject {
    Q_OBJECT
private slots:
    void rulesOfEveryKindAndHost_data();
    void rulesOfEveryKindAndHost();
    void movementClosesDirectlyOnlyInTheInstalledSlideShow();
    void watchEndsOnceOnAKeyToAnyWidget();
    void watchPollsCursorAndEngine();
};

void tst_ShowEndWatch::rulesOfEveryKindAndHost_data()
{
    // Every row gives one kind, one host, the two saver exit settings, one input for judgeAll and
    // the expected end.
    QTest::addColumn<SaverKind>("kind");
    QTest::addColumn<ShowHost>("host");
    QTest::addColumn<bool>("exitOnMouse");
    QTest::addColumn<bool>("exitOnKey");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("end"); // a ShowEnd, -1: the show goes on

    // Short local names keep each row on a line or two.
    const auto slides = SaverKind::SlideShow, scene = SaverKind::Scene3D, flash = SaverKind::FlashMovie,
               video = SaverKind::VideoMovie;
    const auto preview = ShowHost::EditorPreview, saver = ShowHost::Saver, area = ShowHost::SaverPreviewArea;
    // Ends are held as ints so that "the show goes on" can be -1. The test compares int(*judged)
    // against these values.
    const int none = -1, key = int(ShowEnd::Key), button = int(ShowEnd::MouseButton),
              movement = int(ShowEnd::Movement), away = int(ShowEnd::CursorAway),
              engine = int(ShowEnd::EngineGone), hidden = int(ShowEnd::WindowHidden),
              iconified = int(ShowEnd::WindowIconified), hostGone = int(ShowEnd::HostWindowGone);

    // The editor's previews ignore the saver's choices.
    QTest::newRow("preview slides: key") << slides << preview << false << false << "key" << key;
    QTest::newRow("preview slides: button") << slides << preview << false << false << "button" << button;
    QTest::newRow("preview slides: one step of 3 px") << slides << preview << false << false << "step 3" << movement;
    // The 3 px step above ends the preview, while ten 2 px moves adding up to 20 px on each axis
    // do not.
    QTest::newRow("preview slides: 2 px jitter adds up to nothing") << slides << preview << false << false << "creep"
                                                                    << none;
    // Even with both exit settings on, the editor's slide preview does not poll the cursor, so a
    // 40 px cursor move does not end it.
    QTest::newRow("preview slides: the cursor is not polled") << slides << preview << true << true << "cursor 40"
                                                              << none;
    QTest::newRow("preview slides: hidden") << slides << preview << true << true << "hidden" << hidden;
    QTest::newRow("preview slides: iconified") << slides << preview << true << true << "iconified" << iconified;
    QTest::newRow("preview video: key") << video << preview << true << true << "key" << key;
    QTest::newRow("preview video: button") << video << preview << true << true << "button" << button;
    // Together with the next row, this sets the cursor-away threshold: 16 px ends the show and 15
    // px does not.
    QTest::newRow("preview video: cursor 16 px away") << video << preview << true << true << "cursor 16" << away;
    QTest::newRow("preview video: cursor 15 px away") << video << preview << true << true << "cursor 15" << none;
    // Video previews end on the polled cursor only, so even a 40 px reported step is ignored.
    QTest::newRow("preview video: reported steps do not count") << video << preview << true << true << "step 40"
                                                                << none;
    QTest::newRow("preview flash: key") << flash << preview << true << true << "key" << key;
    // For Flash a button press is not an end, but a key and the polled cursor still are.
    QTest::newRow("preview flash: the buttons are the movie's") << flash << preview << true << true << "button"
                                                                << none;
    QTest::newRow("preview flash: cursor 16 px away") << flash << preview << true << true << "cursor 16" << away;
    QTest::newRow("preview flash: hidden") << flash << preview << true << true << "hidden" << hidden;
    QTest::newRow("preview 3D: the engine ends it") << scene << preview << true << true << "engine gone" << engine;
    // For 3D the engine reports the end, so keys pass through to the engine.
    QTest::newRow("preview 3D: keys are the engine's") << scene << preview << true << true << "key" << none;
    QTest::newRow("preview 3D: window closed") << scene << preview << true << true << "hidden" << hidden;
    // In the editor's preview, losing the host window is not an end, even though it is one for the
    // saver and the preview area below.
    QTest::newRow("preview slides: no host window to lose") << slides << preview << true << true << "host gone"
                                                            << none;

    // "/s": ExitOnMouse and ExitOnKey decide.
    QTest::newRow("saver slides: key, key rule on") << slides << saver << false << true << "key" << key;
    // Each exit setting gates its own input: with ExitOnKey off a key does nothing, even with
    // ExitOnMouse on.
    QTest::newRow("saver slides: key, key rule off") << slides << saver << true << false << "key" << none;
    QTest::newRow("saver slides: button, mouse rule on") << slides << saver << true << false << "button" << button;
    QTest::newRow("saver slides: button, mouse rule off") << slides << saver << false << true << "button" << none;
    QTest::newRow("saver slides: 3 px step") << slides << saver << true << false << "step 3" << movement;
    // For the installed slide show, 3 px is the smallest step that ends it, as the row above
    // shows.
    QTest::newRow("saver slides: 2 px step") << slides << saver << true << true << "step 2" << none;
    // Under the saver, hiding the window does not end the show, unlike in the editor's preview.
    QTest::newRow("saver slides: hiding is not an end") << slides << saver << true << true << "hidden" << none;
    QTest::newRow("saver video: cursor 16 px away") << video << saver << true << false << "cursor 16" << away;
    QTest::newRow("saver video: mouse rule off") << video << saver << false << true << "cursor 16" << none;
    QTest::newRow("saver video: button") << video << saver << true << false << "button" << button;
    // For video the key setting on its own still ends the show, with the mouse setting off.
    QTest::newRow("saver video: key rule still on") << video << saver << false << true << "key" << key;
    QTest::newRow("saver flash: cursor 16 px away") << flash << saver << true << false << "cursor 16" << away;
    // For Flash, buttons stay with the movie even under the saver with both settings on.
    QTest::newRow("saver flash: the buttons are the movie's") << flash << saver << true << true << "button" << none;
    QTest::newRow("saver flash: key") << flash << saver << false << true << "key" << key;
    QTest::newRow("saver 3D: the engine ends it") << scene << saver << true << true << "engine gone" << engine;
    QTest::newRow("saver 3D: input is the engine's") << scene << saver << true << true << "key" << none;
    // The saver's black window beside the engine (the other monitors).
    QTest::newRow("saver 3D: a 9 px step over the black monitors") << scene << saver << true << true << "step 9"
                                                                   << movement;
    // A 9 px step ends a 3D show and an 8 px step does not, a wider threshold than the 3 px used
    // for slides.
    QTest::newRow("saver 3D: an 8 px step is the engine's slack") << scene << saver << true << true << "step 8"
                                                                  << none;
    // A button press ends a 3D show with only the mouse setting on.
    QTest::newRow("saver 3D: a button over the black monitors") << scene << saver << true << false << "button"
                                                                << button;
    // With the mouse setting off, even a 9 px step over the black monitors does not end a 3D show.
    QTest::newRow("saver 3D: mouse rule off") << scene << saver << false << true << "step 9" << none;
    // XScreenSaver's window destroyed under the saver, whatever the exit rules.
    QTest::newRow("saver slides: host window gone") << slides << saver << false << false << "host gone" << hostGone;
    QTest::newRow("saver video: host window gone") << video << saver << false << false << "host gone" << hostGone;
    QTest::newRow("saver flash: host window gone") << flash << saver << false << false << "host gone" << hostGone;
    QTest::newRow("saver 3D: host window gone") << scene << saver << true << true << "host gone" << hostGone;

    // "/p": looked at, never used.
    QTest::newRow("preview area slides: key") << slides << area << true << true << "key" << none;
    // In the preview area, keys, steps, the cursor and the engine are all ignored. Losing the host
    // window is the only end.
    QTest::newRow("preview area slides: step") << slides << area << true << true << "step 30" << none;
    QTest::newRow("preview area video: cursor") << video << area << true << true << "cursor 40" << none;
    QTest::newRow("preview area flash: key") << flash << area << true << true << "key" << none;
    QTest::newRow("preview area 3D: no engine to watch") << scene << area << true << true << "engine gone" << none;
    QTest::newRow("preview area slides: host window gone") << slides << area << true << true << "host gone"
                                                           << hostGone;
    QTest::newRow("preview area 3D: host window gone") << scene << area << true << true << "host gone" << hostGone;
}

void tst_ShowEndWatch::rulesOfEveryKindAndHost()
{
    QFETCH(SaverKind, kind);
    QFETCH(ShowHost, host);
    QFETCH(bool, exitOnMouse);
    QFETCH(bool, exitOnKey);
    QFETCH(QString, input);
    QFETCH(int, end);
    // The rules are built from the row and judged against one input. A nullopt becomes -1, so it
    // matches none.
    const std::optional<ShowEnd> judged = judgeAll(showEndRules(kind, host, exitOnMouse, exitOnKey), input);
    QCOMPARE(judged ? int(*judged) : -1, end);
}

void tst_ShowEndWatch::movementClosesDirectlyOnlyInTheInstalledSlideShow()
{
    // Of the four combinations checked, only the slide show under the saver host closes directly
    // on movement.
    QVERIFY(showEndRules(SaverKind::SlideShow, ShowHost::Saver).movementClosesDirectly);
    QVERIFY(!showEndRules(SaverKind::SlideShow, ShowHost::EditorPreview).movementClosesDirectly);
    QVERIFY(!showEndRules(SaverKind::VideoMovie, ShowHost::Saver).movementClosesDirectly);
    QVERIFY(!showEndRules(SaverKind::FlashMovie, ShowHost::Saver).movementClosesDirectly);
}

void tst_ShowEndWatch::watchEndsOnceOnAKeyToAnyWidget()
{
    QWidget window;
    // The key goes to this child, not to the window the watch was given, so the watch must see
    // input sent to the window's descendants.
    auto* inner = new QWidget(&window);
    window.resize(120, 90);
    window.show();
    // Waiting for the window to be exposed means the key events reach a shown widget.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ShowEndWatch watch(window);
    QList<ShowEnd> ends;
    watch.start(showEndRules(SaverKind::VideoMovie, ShowHost::Saver, true, true),
                [&](ShowEnd end) { ends << end; });
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // The same event is sent twice. Only one Key end is recorded and the watch reports it is no
    // longer watching, so after the first end the callback is not called again.
    QApplication::sendEvent(inner, &key);
    QApplication::sendEvent(inner, &key);
    QCOMPARE(ends, QList<ShowEnd>{ShowEnd::Key});
    QVERIFY(!watch.isWatching());
}

void tst_ShowEndWatch::watchPollsCursorAndEngine()
{
    QWidget window;
    window.resize(120, 90);
    window.show();
    // The cursor is placed before start so the watch measures from (300,300).
    QCursor::setPos(300, 300);
    ShowEndWatch watch(window);
    QList<ShowEnd> ends;
    watch.start(showEndRules(SaverKind::FlashMovie, ShowHost::EditorPreview), [&](ShowEnd end) { ends << end; });
    QCursor::setPos(300, 315);
    // Waiting ten poll periods gives the poll time to see the cursor 15 px down, which is one
    // pixel short of the 16 px threshold.
    QTest::qWait(10 * ShowEndWatch::CursorPollMs);
    QVERIFY(ends.isEmpty());
    QCursor::setPos(316, 300);
    // At (316,300) the cursor is 16 px right of the start, so the poll reports CursorAway.
    // QTRY_COMPARE keeps retrying until the poll runs.
    QTRY_COMPARE(ends, QList<ShowEnd>{ShowEnd::CursorAway});

    bool engineRunning = true;
    ends.clear();
    // The same watch is started again with new rules and an engine check that reads engineRunning
    // on each poll.
    watch.start(showEndRules(SaverKind::Scene3D, ShowHost::Saver), [&](ShowEnd end) { ends << end; },
                [&] { return engineRunning; });
    // Five engine poll periods pass with the engine still running, so no end is expected.
    QTest::qWait(5 * ShowEndWatch::EnginePollMs);
    QVERIFY(ends.isEmpty());
    engineRunning = false;
    // Once the check returns false, the next engine poll reports EngineGone.
    QTRY_COMPARE(ends, QList<ShowEnd>{ShowEnd::EngineGone});
    // The cursor goes back to the starting point for whatever runs next on the same screen.
    QCursor::setPos(300, 300);
}

QTEST_MAIN(tst_ShowEndWatch)
#include "tst_showendwatch.moc"
