// The full-screen preview base with a kind made up for the test: which input
// ends a show under which rules, and the life of a show (start, the modal
// wait, the end however it comes, the next show).

#include "playback/fullscreenpreview.h"
#include "project/projectdocument.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace gd;

// Lets ShowEndRules travel in a QTest data column.
Q_DECLARE_METATYPE(ShowEndRules)

namespace {

// A show that records what its host asks of it.
struct ShowRecord {
    // The host's calls to the show, in order.
    QStringList calls;
    // Counts tick calls, to tell when the show is being driven and when that stops.
    int ticks = 0;
    // What prepare returns; false makes the kind unable to show.
    bool canShow = true;
    // Run inside start when set, to act in the middle of starting.
    std::function<void()> whileStarting;
};

// Writes into a record it only refers to, so the record must outlive the show.
class RecordingShow : public Show {
public:
    explicit RecordingShow(ShowRecord& record) : m_record(record) {}
    SaverKind kind() const override { return SaverKind::SlideShow; }
    bool prepare(const ShowStage&, QStringList*) override
    {
        m_record.calls << QStringLiteral("prepare");
        return m_record.canShow;
    }
    void start(const ProjectDocument&) override
    {
        m_record.calls << QStringLiteral("start");
        if (m_record.whileStarting)
            m_record.whileStarting();
    }
    void tick() override { ++m_record.ticks; }
    void stop() override { m_record.calls << QStringLiteral("stop"); }

private:
    ShowRecord& m_record;
};

// ShowRecord is listed first so it is built before FullScreenPreview, whose constructor is handed
// a show holding a reference to that record.
class RecordingPreview : public ShowRecord, public FullScreenPreview {
public:
    explicit RecordingPreview(const ShowEndRules& rules)
        : FullScreenPreview(QStringLiteral("recording"), 20, rules,
                            std::make_unique<RecordingShow>(static_cast<ShowRecord&>(*this)))
    {
        // A child widget standing for the show's content, so input can go to something inside the
        // window rather than to the window itself.
        content = new QWidget(this);
        content->setGeometry(0, 0, 200, 200);
    }

    QWidget* content = nullptr;
};

// Sent as the window system would, to one widget.
void sendKey(QWidget* target)
{
    // sendEvent delivers at once to the given widget, whatever has focus.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(target, &key);
}

void sendPress(QWidget* target, Qt::MouseButton button)
{
    // The local point (5, 5) with its matching global point.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

void sendMove(QWidget* target, QPoint global)
{
    // Only the event carries the position; the real cursor stays where it was.
    QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(QPointF(global)), QPointF(global), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

// Runs a preview, does `during` once it shows, and tells whether the show was
// still on afterwards; a show that input did not end is closed here.
bool stillShowingAfter(RecordingPreview& preview, const std::function<void()>& during)
{
    // The zero timer fires once runPreview has entered its wait, so `during` runs while the show
    // is on. If the show is still on, closing it lets runPreview return.
    bool showing = false;
    QTimer::singleShot(0, &preview, [&] {
        during();
        showing = preview.isShowing();
        if (showing)
            preview.close();
    });
    preview.runPreview(ProjectDocument::atProgramStart());
    return showing;
}

ShowEndRules rules(bool mouseButton, std::optional<int> movementStep, std::optional<int> distanceFromStart)
{
    // A key and hiding the window always end a show here; the other three rules vary by test.
    ShowEndRules result;
    result.key = true;
    result.windowHidden = true;
    result.mouseButton = mouseButton;
    result.movementStep = movementStep;
    result.distanceFromStart = distanceFromStart;
    return result;
}

} // namespace

class TestFullScreenPreview : public QObject {
    Q_OBJECT

private slots:
    void inputEndsTheShowByTheRules_data();
    void inputEndsTheShowByTheRules();
    void showRunsFromStartToStop();
    void hidingEndsTheShowLikeClosing_data();
    void hidingEndsTheShowLikeClosing();
    void aKindThatCannotShowShowsNothing();
    void aShowEndedWhileStartingDoesNotWait();
    void noSecondShowWhileOneShows();
    void afterTheShowInputIsLeftAlone();
};

void TestFullScreenPreview::inputEndsTheShowByTheRules_data()
{
    QTest::addColumn<ShowEndRules>("endRules");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ends");

    // slides: a button ends it, with a 2 px step rule. video: a button ends it, 15 px from the
    // start. movie: the same distance rule, but a button does not end it.
    const ShowEndRules slides = rules(true, 2, std::nullopt);
    const ShowEndRules video = rules(true, std::nullopt, 15);
    const ShowEndRules movie = rules(false, std::nullopt, 15);

    QTest::newRow("a key, whatever the rules") << movie << "key window" << true;
    QTest::newRow("a key to a widget inside") << movie << "key content" << true;
    QTest::newRow("a button over a widget inside") << slides << "right content" << true;
    QTest::newRow("a button on the window") << video << "middle window" << true;
    QTest::newRow("a button that belongs to the show") << movie << "left content" << false;
    // Each move is judged on its own: one 3 px step is more than 2, while ten 2 px steps, 20 px
    // per axis in all, end nothing.
    QTest::newRow("one step of 3 px") << slides << "steps 3 1" << true;
    QTest::newRow("steps of 2 px add up to nothing") << slides << "steps 2 10" << false;
    // video has no step rule, and the 40 px moves never touch the real cursor, which is what the
    // distance rule watches.
    QTest::newRow("reported moves without a step rule") << video << "steps 40 3" << false;
    // The distance rule ends a show only beyond its limit: 16 px ends it, 15 px does not.
    QTest::newRow("cursor 16 px from the start") << movie << "cursor 16" << true;
    QTest::newRow("cursor 15 px from the start") << video << "cursor 15" << false;
    QTest::newRow("cursor away without a distance rule") << rules(true, std::nullopt, std::nullopt) << "cursor 40"
                                                         << false;
}

void TestFullScreenPreview::inputEndsTheShowByTheRules()
{
    QFETCH(ShowEndRules, endRules);
    QFETCH(QString, input);
    QFETCH(bool, ends);
    // Every row starts at (100, 100), the point distances are measured from, and it is put back
    // afterwards for the next row.
    QCursor::setPos(100, 100);
    RecordingPreview preview(endRules);
    const QStringList words = input.split(' ');
    const bool showing = stillShowingAfter(preview, [&] {
        QWidget* target = words.value(1) == "window" ? static_cast<QWidget*>(&preview) : preview.content;
        if (words[0] == "key") {
            sendKey(target);
        } else if (words[0] == "left" || words[0] == "right" || words[0] == "middle") {
            const Qt::MouseButton button = words[0] == "left" ? Qt::LeftButton
                                         : words[0] == "right" ? Qt::RightButton
                                                               : Qt::MiddleButton;
            sendPress(target, button);
        } else if (words[0] == "steps") {
            const int step = words[1].toInt();
            for (int i = 1; i <= words[2].toInt(); ++i)
                sendMove(preview.content, QPoint(100 + step * i, 100 + step * i));
        } else {
            // The real cursor moves, and ten poll periods give the watch time to see it.
            QCursor::setPos(100 + words[1].toInt(), 100);
            QTest::qWait(10 * ShowEndWatch::CursorPollMs);
        }
    });
    QCOMPARE(!showing, ends);
    QCursor::setPos(100, 100);
}

void TestFullScreenPreview::showRunsFromStartToStop()
{
    RecordingPreview preview(rules(true, std::nullopt, 15));
    QRect geometry;
    bool modal = false;
    int ticksWhileShowing = 0;
    const bool showing = stillShowingAfter(preview, [&] {
        // Geometry, modality and ticks are read while the show is on.
        geometry = preview.geometry();
        modal = preview.isModal() && preview.isWindow();
        // A loaded machine may hold the first tick back: wait for it, not a fixed time.
        (void)QTest::qWaitFor([&] { return preview.ticks > 0; }, 10000); // checked below
        ticksWhileShowing = preview.ticks;
        sendKey(&preview);
    });
    QVERIFY(!showing);
    QVERIFY(!preview.isVisible());
    // The show fills the primary screen.
    QCOMPARE(geometry, QGuiApplication::primaryScreen()->geometry());
    QVERIFY(modal);
    QVERIFY(ticksWhileShowing > 0);
    QCOMPARE(preview.calls, (QStringList{"prepare", "start", "stop"}));
    const int ticksAtEnd = preview.ticks;
    QTest::qWait(5 * ShowEndWatch::CursorPollMs);
    QCOMPARE(preview.ticks, ticksAtEnd); // the watch stopped with the show

    // The window is created once and shown for every preview.
    preview.calls.clear();
    QVERIFY(!stillShowingAfter(preview, [&] { sendKey(preview.content); }));
    QCOMPARE(preview.calls, (QStringList{"prepare", "start", "stop"}));
}

void TestFullScreenPreview::hidingEndsTheShowLikeClosing_data()
{
    QTest::addColumn<bool>("iconify");
    QTest::newRow("hidden") << false;
    QTest::newRow("iconified") << true;
}

// Hiding or minimizing ends the show as closing does: the show stops once and runPreview returns.
void TestFullScreenPreview::hidingEndsTheShowLikeClosing()
{
    QFETCH(bool, iconify);
    RecordingPreview preview(rules(true, 2, std::nullopt));
    QVERIFY(!stillShowingAfter(preview, [&] {
        if (iconify)
            preview.showMinimized();
        else
            preview.hide();
    }));
    QCOMPARE(preview.calls, (QStringList{"prepare", "start", "stop"}));
    // The window may need a few turns of the event loop before it reads as not visible.
    QTRY_VERIFY(!preview.isVisible());
    // The next preview shows again.
    preview.calls.clear();
    QVERIFY(!stillShowingAfter(preview, [&] { sendKey(&preview); }));
    QCOMPARE(preview.calls, (QStringList{"prepare", "start", "stop"}));
}

void TestFullScreenPreview::aKindThatCannotShowShowsNothing()
{
    RecordingPreview preview(rules(true, 2, std::nullopt));
    // prepare reports false, so start is never called and nothing appears.
    preview.canShow = false;
    preview.runPreview(ProjectDocument::atProgramStart()); // returns at once
    QVERIFY(!preview.isVisible());
    QCOMPARE(preview.calls, QStringList{"prepare"});
}

void TestFullScreenPreview::aShowEndedWhileStartingDoesNotWait()
{
    RecordingPreview preview(rules(true, 2, std::nullopt));
    // The show closes its own window from inside start.
    preview.whileStarting = [&] { preview.close(); };
    bool waited = false;
    // Should runPreview wait for the ended show, this ends every wait.
    QTimer::singleShot(2000, &preview, [&] {
        waited = true;
        QCoreApplication::exit();
    });
    preview.runPreview(ProjectDocument::atProgramStart());
    // runPreview returned before the 2 s timer fired, so it never waited on the ended show.
    QVERIFY(!waited);
    QCOMPARE(preview.calls, (QStringList{"prepare", "start", "stop"}));
    QVERIFY(!preview.isVisible());
}

void TestFullScreenPreview::noSecondShowWhileOneShows()
{
    RecordingPreview preview(rules(true, 2, std::nullopt));
    QVERIFY(!stillShowingAfter(preview, [&] {
        // A second runPreview while one shows adds no prepare or start, as the call list below
        // confirms.
        preview.runPreview(ProjectDocument::atProgramStart()); // returns at once
        QVERIFY(preview.isShowing());
        sendKey(&preview);
    }));
    QCOMPARE(preview.calls, (QStringList{"prepare", "start", "stop"}));
}

// Once the show has ended, input to another window reaches it once each, and input to the closed
// preview causes no second stop.
void TestFullScreenPreview::afterTheShowInputIsLeftAlone()
{
    // Another window of the program, shown after the preview.
    class KeyCounter : public QWidget {
    public:
        int keys = 0;
        int presses = 0;

    protected:
        void keyPressEvent(QKeyEvent*) override { ++keys; }
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    } other;
    RecordingPreview preview(rules(true, 2, std::nullopt));
    QVERIFY(!stillShowingAfter(preview, [&] { sendKey(&preview); }));
    other.show();
    sendKey(&other);
    sendPress(&other, Qt::LeftButton);
    QCOMPARE(other.keys, 1);
    QCOMPARE(other.presses, 1);
    sendKey(&preview); // a closed preview does not stop again
    QCOMPARE(preview.calls, (QStringList{"prepare", "start", "stop"}));
}

QTEST_MAIN(TestFullScreenPreview)
#include "tst_fullscreenpreview.moc"
