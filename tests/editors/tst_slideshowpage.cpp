// The slide show page as a user drives it: the slide list and its buttons,
// the preview pane's transition sequence, the settings fields bound to the
// document, and projects loading into it.
#include "common/scripteddialogs.h"
#include "editors/effectslistwindow.h"
#include "editors/numberfield.h"
#include "editors/slidelistview.h"
#include "editors/slideshowpage.h"
#include "editors/thumbnailcache.h"
#include "effects/colornames.h"
#include "effects/effectsimage.h"
#include "project/transitiontable.h"
#include "imaging/pictureformatregistry.h"
#include "project/projectfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace gd;

namespace {

// The frame colour while the preview pane shows a picture; with an empty pane the frame is black
// instead.
const QColor kWindowColour{234, 233, 215};

// Writes a 64×48 picture in one colour. A failed save ends the whole run through qFatal, because
// later checks read these pixels.
QString writePicture(const QString& path, QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path))
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

// A page in a window of its own, with its player surfaces and effects list,
// over a document at its program-start values.
struct Fixture {
    // Declared first, so it is destroyed last, after everything that used its files.
    QTemporaryDir dir;
    ProjectDocument document = ProjectDocument::atProgramStart();
    QWidget window;
    // Parented to window, which deletes it, so the raw pointer needs no delete of its own.
    SlideShowPage* page = new SlideShowPage(document, &window);
    // These are the effects list window and the two surfaces handed to the page. The page's own
    // preview pane, reached through slidePreview, is not one of them.
    Tlistform effectsList;
    EffectsImage mainSurface;
    EffectsImage previewSurface;
    QStringList pictures;

    // Attaches the effects list, makes mainSurface the main surface and previewSurface an extra
    // slide surface. It then writes a.png red, b.png green and c.png blue, with the first letter
    // of each name picking the colour. The window is shown so that mouse clicks land on a laid-out
    // list.
    Fixture()
    {
        window.resize(610, 371);
        page->resize(610, 371);
        page->attachEffectsList(&effectsList);
        page->setMainSlideSurface(&mainSurface);
        page->addSlideSurface(&previewSurface);
        for (const char* name : {"a.png", "b.png", "c.png"})
            pictures << writePicture(dir.filePath(QString::fromLatin1(name)), QColor(name[0] == 'a' ? Qt::red
                                                                                       : name[0] == 'b' ? Qt::green
                                                                                                        : Qt::blue));
        window.show();
    }

    QPushButton* button(const char* caption) const
    {
        // Finds a push button by its trimmed caption. An unknown caption stops the run with
        // qFatal.
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->text().trimmed() == QLatin1String(caption))
                return b;
        qFatal("no button %s", caption);
    }
    QStringList listTexts() const
    {
        QStringList texts;
        for (int i = 0; i < page->slideList()->count(); ++i)
            texts << page->slideList()->item(i)->text();
        return texts;
    }
    // A user's click on a row of the list.
    void clickRow(int row) const
    {
        // Clicks the centre of the row's rectangle on the viewport, so the selection changes
        // through the view as a user's click does.
        SlideListView* list = page->slideList();
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Reads the Window role of the preview frame's palette, the colour the tests check.
    QColor frameColour() const { return page->previewFrame()->palette().color(QPalette::Window); }
    void addThree()
    {
        // Appends a, b and c in that order, without a dialog.
        page->appendSlides(pictures);
    }
};

} // namespace

class tst_SlideShowPage : public QObject {
    Q_OBJECT
private slots:
    void pageHasItsControls();
    void addAppendsSeveralFilesInOrderKeepingTheSelection();
    void addOfOneFileAsTheDialogReturnedIt();
    void firstSlideGoesToTheMainSurface();
    void listButtonRules_data();
    void listButtonRules();
    void deletingThePreviewedSlideKeepsItsPicture();
    void emptyingTheListClearsThePreview_data();
    void emptyingTheListClearsThePreview();
    void selectionPlaysSuccessiveEffects();
    void unreadableSlidesShowAnEmptyPreview_data();
    void unreadableSlidesShowAnEmptyPreview();
    void previewEffectReplaysTheSelectedSlide();
    void editOpensTheSelectedFile();
    void droppedPicturesAreAppendedInOrder();
    void numberFieldsStepWithinTheirRanges_data();
    void numberFieldsStepWithinTheirRanges();
    void settingsFieldsRunTheirChangeActions();
    void colourTextsFollowTheColourRule_data();
    void colourTextsFollowTheColourRule();
    void loadingAProjectRunsTheChangeActions();
    void loadingStopsAtABadFieldAndKeepsTheRest();
    void effectsListBindsTheSelectedEffects();
    void effectClickReplaysTheSelectedSlide();
};

void tst_SlideShowPage::pageHasItsControls()
{
    Fixture f;
    QStringList captions;
    for (QPushButton* b : f.page->findChildren<QPushButton*>())
        captions << b->text();
    QCOMPARE(captions, QStringList({"Add slide", "Delete slide", "Clear slides", "Move up", "Move down", "Edit slide"}));
    QCOMPARE(f.page->slideList()->objectName(), QStringLiteral("lv"));
    QCOMPARE(f.page->slideList()->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(f.page->stretchBox()->text(), QStringLiteral("Stretch fit screen"));
    QCOMPARE(f.page->settingsGroup()->title(), QStringLiteral("SlideShow Settings"));
    QCOMPARE(f.page->effectsSummary()->text(), QStringLiteral("Best random effects selected"));
    QVERIFY(f.page->effectsSummary()->isReadOnly());
    // The box holds 42 colour entries, with clBlack current.
    QCOMPARE(f.page->colourBox()->count(), 42);
    QCOMPARE(f.page->colourBox()->currentText(), QStringLiteral("clBlack"));
    QVERIFY(!f.page->colourBox()->itemIcon(0).isNull()); // swatches
    // The program-start interval of 600 and duration of 1500 are shown as text.
    QCOMPARE(f.page->intervalField()->text(), QStringLiteral("600"));
    QCOMPARE(f.page->durationField()->text(), QStringLiteral("1500"));
    QVERIFY(f.page->stretchBox()->isChecked());
    // the preview pane: stretched, black, 800 ms, the whole table, empty and black-framed
    EffectsImage* preview = f.page->slidePreview();
    QCOMPARE(preview->fitMode(), FitMode::Stretch);
    QCOMPARE(preview->backgroundColor(), QColor(Qt::black));
    QCOMPARE(int(preview->duration()), 800);
    QCOMPARE(preview->selectionList().size(), TransitionTable::Count);
    QCOMPARE(f.frameColour(), QColor(Qt::black));
    // the settings group and the effects field where the placement rule expects them
    QCOMPARE(f.page->settingsGroup()->pos(), QPoint(8, 205));
    QCOMPARE(f.page->effectsSummary()->geometry().topLeft(), QPoint(103, 96));
    QCOMPARE(f.page->effectsSummary()->height(), 21);
}

void tst_SlideShowPage::addAppendsSeveralFilesInOrderKeepingTheSelection()
{
    test::ScriptedDialogs dialogs;
    Fixture f;
    f.page->appendSlides({f.pictures[0]});
    f.clickRow(0);
    QCOMPARE(f.page->selectedRow(), 0);
    // One answer holding c, a and b joined by newlines, as a multiple choice comes back.
    dialogs.fileAnswers << (f.pictures[2] + "\n" + f.pictures[0] + "\n" + f.pictures[1]);
    f.button("Add slide")->click();
    const QStringList expected{f.pictures[0], f.pictures[2], f.pictures[0], f.pictures[1]};
    // Trace: [a] plus [c, a, b] gives a, c, a, b, and the selection stays on row 0.
    QCOMPARE(f.document.Slides, expected);
    QCOMPARE(f.listTexts(), expected);
    QCOMPARE(f.page->selectedRow(), 0);
    // the dialog: system title, the picture filter in the dialogs' form
    QCOMPARE(dialogs.openRequests.size(), 1);
    // An empty title leaves the dialog's title to the system.
    QCOMPARE(dialogs.openRequests.first().title, QString());
    // The filter equals the picture filter converted by dialogFilterFrom: an "All" entry first,
    // then named entries separated by ";;".
    QCOMPARE(dialogs.openRequests.first().filter, dialogFilterFrom(PictureFilter()));
    QVERIFY(dialogs.openRequests.first().filter.startsWith("All (*.emf *.wmf *.ico *.bmp *.png"));
    QVERIFY(dialogs.openRequests.first().filter.contains(";;Portable Network Graphic (*.png);;"));
    QVERIFY(dialogs.messages.isEmpty());
}

void tst_SlideShowPage::addOfOneFileAsTheDialogReturnedIt()
{
    test::ScriptedDialogs dialogs;
    Fixture f;
    // a typed name that does not exist is added like any other; case is kept
    dialogs.fileAnswers << "/Photos/Beach.JPG" << "/Photos/Beach.JPG" << QString();
    f.button("Add slide")->click();
    f.button("Add slide")->click();
    f.button("Add slide")->click(); // cancelled
    QCOMPARE(f.document.Slides, QStringList({"/Photos/Beach.JPG", "/Photos/Beach.JPG"}));
    // Adding selects nothing, so no row is current afterwards.
    QCOMPARE(f.page->selectedRow(), -1);
    QVERIFY(!f.mainSurface.hasPicture()); // the missing picture loads nothing
}

void tst_SlideShowPage::firstSlideGoesToTheMainSurface()
{
    Fixture f;
    // The first slide appended to an empty list is loaded into mainSurface: b.png, which is green.
    f.page->appendSlides({f.pictures[1]});
    QVERIFY(f.mainSurface.hasPicture());
    QCOMPARE(QColor(f.mainSurface.picture().pixel(1, 1)), QColor(Qt::green));
    f.page->appendSlides({f.pictures[0]}); // not the first any more: no change
    QCOMPARE(QColor(f.mainSurface.picture().pixel(1, 1)), QColor(Qt::green));
    // a delete that leaves one slide loads it
    f.clickRow(0);
    // Deleting row 0 (green) leaves red as the only slide, and red goes to the main surface.
    f.button("Delete slide")->click();
    QCOMPARE(QColor(f.mainSurface.picture().pixel(1, 1)), QColor(Qt::red));
    f.clickRow(0);
    f.button("Delete slide")->click();
    // Deleting the last slide leaves the main surface without a picture.
    QVERIFY(!f.mainSurface.hasPicture());
}

void tst_SlideShowPage::listButtonRules_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expectedOrder"); // letters of the three pictures
    QTest::addColumn<int>("expectedSelected");
    // Each row gives the row clicked first (-1 for none), the button, the resulting order as
    // letters of a, b, c, and the row selected afterwards.
    QTest::newRow("move up the middle") << 1 << "Move up" << "bac" << 0;
    QTest::newRow("move up the last") << 2 << "Move up" << "acb" << 1;
    QTest::newRow("move up the first does nothing") << 0 << "Move up" << "abc" << 0;
    QTest::newRow("move up without selection does nothing") << -1 << "Move up" << "abc" << -1;
    QTest::newRow("move down the first") << 0 << "Move down" << "bac" << 1;
    QTest::newRow("move down the last does nothing") << 2 << "Move down" << "abc" << 2;
    QTest::newRow("move down without selection does nothing") << -1 << "Move down" << "abc" << -1;
    // A delete clears the selection, whichever row it removed.
    QTest::newRow("delete the middle, nothing stays selected") << 1 << "Delete slide" << "ac" << -1;
    QTest::newRow("delete the last") << 2 << "Delete slide" << "ab" << -1;
    QTest::newRow("delete without selection removes nothing") << -1 << "Delete slide" << "abc" << -1;
    // Clear empties the list even with a row selected.
    QTest::newRow("clear") << 1 << "Clear slides" << "" << -1;
}

void tst_SlideShowPage::listButtonRules()
{
    QFETCH(int, selected);
    QFETCH(QString, button);
    QFETCH(QString, expectedOrder);
    QFETCH(int, expectedSelected);
    Fixture f;
    f.addThree();
    if (selected >= 0)
        f.clickRow(selected);
    // Clicking a row starts a transition. Finishing it before the spy exists keeps it out of the
    // count and settles the position to compare.
    f.page->slidePreview()->finishTransition();
    const int previewPosition = f.page->slidePreview()->selectionPosition();
    QSignalSpy transitions(f.page->slidePreview(), &EffectsImage::transitionStarted);

    // qPrintable's buffer lives until the end of this full expression, which covers the lookup.
    f.button(qPrintable(button))->click();
    QStringList expected;
    // Turns the letters back into paths, e.g. "bac" becomes b.png, a.png, c.png in the fixture
    // folder.
    for (QChar letter : expectedOrder)
        expected << f.dir.filePath(QString(letter) + ".png");
    QCOMPARE(f.document.Slides, expected);
    QCOMPARE(f.listTexts(), expected);
    QCOMPARE(f.page->selectedRow(), expectedSelected);
    // moves and deletes never play a transition in the preview
    QCOMPARE(transitions.size(), 0);
    QCOMPARE(f.page->slidePreview()->selectionPosition(), previewPosition);
    // a second delete without a new selection removes nothing
    if (button == "Delete slide") {
        f.button("Delete slide")->click();
        QCOMPARE(f.document.Slides, expected);
    }
}

void tst_SlideShowPage::deletingThePreviewedSlideKeepsItsPicture()
{
    Fixture f;
    f.addThree();
    // Row 1 (green) is shown, and the frame turns to the window colour.
    f.clickRow(1);
    f.page->slidePreview()->finishTransition();
    QCOMPARE(f.frameColour(), kWindowColour);
    const QImage shown = f.page->slidePreview()->picture();
    f.button("Delete slide")->click();
    // The pane still holds the picture of the deleted slide, and the frame keeps its colour.
    QCOMPARE(f.page->slidePreview()->picture(), shown);
    QCOMPARE(f.frameColour(), kWindowColour);
}

void tst_SlideShowPage::emptyingTheListClearsThePreview_data()
{
    QTest::addColumn<QString>("button");
    // The number of entries the list holds when the button is pressed.
    QTest::addColumn<int>("slides");
    QTest::newRow("delete of the last slide") << "Delete slide" << 1;
    QTest::newRow("delete on an empty list") << "Delete slide" << 0;
    QTest::newRow("clear") << "Clear slides" << 3;
}

void tst_SlideShowPage::emptyingTheListClearsThePreview()
{
    QFETCH(QString, button);
    QFETCH(int, slides);
    Fixture f;
    f.page->appendSlides(f.pictures.mid(0, 1));
    f.clickRow(0);
    QVERIFY(f.page->slidePreview()->hasPicture());
    // For 0, the list ends up empty while the pane still shows a.png: the document is cleared and
    // reloaded after the preview.
    if (slides == 0) {
        f.page->appendSlides({});
        f.document.Slides.clear();
        f.page->documentReplaced(); // an empty list with the picture still previewed
    } else if (slides > 1) {
        // Above 1, b and c are appended, giving three slides.
        f.page->appendSlides(f.pictures.mid(1));
    }
    f.button(qPrintable(button))->click();
    QVERIFY(f.document.Slides.isEmpty());
    // In each case, the pane, its frame and the main surface end up empty.
    QVERIFY(!f.page->slidePreview()->hasPicture());
    QCOMPARE(f.frameColour(), QColor(Qt::black));
    QVERIFY(!f.mainSurface.hasPicture());
}

void tst_SlideShowPage::selectionPlaysSuccessiveEffects()
{
    Fixture f;
    f.addThree();
    // The spy records the table position each transition starts with.
    QSignalSpy transitions(f.page->slidePreview(), &EffectsImage::transitionStarted);
    f.clickRow(0);
    f.clickRow(1);
    QTest::keyClick(f.page->slideList(), Qt::Key_Down); // the keyboard selects too
    f.clickRow(2); // already selected: no change of selection, no transition
    // Three selection changes give three transitions, at positions 0, 1 and 2; each one advances
    // the pane's position by one.
    QCOMPARE(transitions.size(), 3);
    QCOMPARE(transitions.at(0).first().toInt(), 0);
    QCOMPARE(transitions.at(1).first().toInt(), 1);
    QCOMPARE(transitions.at(2).first().toInt(), 2);
    QCOMPARE(f.frameColour(), kWindowColour);
    // Row 2 is c.png, so the pane ends blue.
    QCOMPARE(QColor(f.page->slidePreview()->picture().pixel(0, 0)), QColor(Qt::blue));

    // after the last table position the sequence starts again at 0
    f.page->slidePreview()->setSelectionPosition(132);
    // After setSelectionPosition(132), the next transitions play 133 and then wrap to 0, because
    // the table ends at 133.
    transitions.clear();
    f.clickRow(0);
    f.clickRow(1);
    QCOMPARE(transitions.at(0).first().toInt(), 133);
    QCOMPARE(transitions.at(1).first().toInt(), 0);
    // the project's effect duration does not reach the pane
    QCOMPARE(int(f.page->slidePreview()->duration()), 800);
}

void tst_SlideShowPage::unreadableSlidesShowAnEmptyPreview_data()
{
    QTest::addColumn<QString>("name");
    // Each name fails in a different way: a real PNG under a .gif name, a file that does not
    // exist, a Windows path, a folder and a device file.
    QTest::newRow("gif has no decoder") << "anim.gif";
    QTest::newRow("missing file") << "missing.jpg";
    QTest::newRow("windows path") << "C:\\Photos\\a.jpg";
    QTest::newRow("folder") << "folder.png";
    QTest::newRow("device") << "/dev/zero.jpg";
}

void tst_SlideShowPage::unreadableSlidesShowAnEmptyPreview()
{
    QFETCH(QString, name);
    test::ScriptedDialogs dialogs;
    Fixture f;
    // Names with a backslash or a leading slash are used as they are; the rest go in the fixture
    // folder.
    QString path = name.contains('\\') || name.startsWith('/') ? name : f.dir.filePath(name);
    if (name == "anim.gif")
        writePicture(f.dir.filePath("x.png"), Qt::red), QFile::copy(f.dir.filePath("x.png"), path);
    if (name == "folder.png")
        QDir(f.dir.path()).mkdir(name);
    f.page->appendSlides({f.pictures[0], path});
    f.clickRow(0);
    QCOMPARE(f.frameColour(), kWindowColour);
    f.clickRow(1);
    // Selecting the unreadable slide empties the pane instead of keeping a.png.
    QVERIFY(!f.page->slidePreview()->hasPicture());
    QCOMPARE(f.frameColour(), kWindowColour); // the frame keeps its colour
    // No message box is raised in any of these cases.
    QVERIFY(dialogs.messages.isEmpty());
}

void tst_SlideShowPage::previewEffectReplaysTheSelectedSlide()
{
    Fixture f;
    QSignalSpy transitions(f.page->slidePreview(), &EffectsImage::transitionStarted);
    // With no slides, and further on with no selection, PreviewEffect plays nothing.
    f.page->PreviewEffect(10); // empty list
    f.addThree();
    f.page->PreviewEffect(10); // nothing selected
    QCOMPARE(transitions.size(), 0);
    f.clickRow(2);
    // The click on row 2 was the first transition. PreviewEffect(0) and PreviewEffect(57) add two
    // more, at exactly those positions.
    f.page->PreviewEffect(0);
    f.page->PreviewEffect(57);
    QCOMPARE(transitions.size(), 3);
    QCOMPARE(transitions.at(1).first().toInt(), 0);
    QCOMPARE(transitions.at(2).first().toInt(), 57);
    // Both replays show the selected c.png, which is blue.
    QCOMPARE(QColor(f.page->slidePreview()->picture().pixel(0, 0)), QColor(Qt::blue));
    // the sequence goes on from the chosen effect
    f.clickRow(0);
    // 58 follows the 57 chosen last.
    QCOMPARE(transitions.at(3).first().toInt(), 58);
}

void tst_SlideShowPage::editOpensTheSelectedFile()
{
    test::RecordingShell shell;
    Fixture f;
    // Edit on an empty list, and then with no selection, asks nothing of the shell.
    f.button("Edit slide")->click(); // empty list
    f.addThree();
    f.button("Edit slide")->click(); // nothing selected
    QVERIFY(shell.calls.isEmpty());
    f.clickRow(1);
    f.button("Edit slide")->click();
    QCOMPARE(shell.calls.size(), 1);
    QCOMPARE(shell.calls.first().verb, QStringLiteral("edit"));
    QCOMPARE(shell.calls.first().target, f.pictures[1]);
    // The shell receives the file of row 1, with the file's own folder as the working folder.
    QCOMPARE(shell.calls.first().workingFolder, f.dir.path());
}

void tst_SlideShowPage::droppedPicturesAreAppendedInOrder()
{
    Fixture f;
    f.page->appendSlides({f.pictures[0]});
    QMimeData data;
    // Only the two PNGs are appended, in drop order after a.png; the text file and the GIF are
    // skipped.
    data.setUrls({QUrl::fromLocalFile(f.pictures[2]), QUrl::fromLocalFile(f.dir.filePath("notes.txt")),
                  QUrl::fromLocalFile(f.pictures[1]), QUrl::fromLocalFile(f.dir.filePath("clip.gif"))});
    // The events go to the list's viewport, where a file manager's drag lands.
    QWidget* viewport = f.page->slideList()->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    QCOMPARE(f.document.Slides, QStringList({f.pictures[0], f.pictures[2], f.pictures[1]}));
    QCOMPARE(f.listTexts(), f.document.Slides);

    // a drop without pictures is left to the window behind
    QMimeData project;
    // A project file alone leaves the enter unaccepted.
    project.setUrls({QUrl::fromLocalFile(f.dir.filePath("trip.gld"))});
    QDragEnterEvent other(QPoint(5, 5), Qt::CopyAction, &project, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &other);
    QVERIFY(!other.isAccepted());
}

void tst_SlideShowPage::numberFieldsStepWithinTheirRanges_data()
{
    // interval picks the interval field, otherwise the duration field. start is the text set
    // first, and steps is the signed number of arrow clicks.
    QTest::addColumn<bool>("interval");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("expected");
    QTest::newRow("interval down at the minimum stays") << true << "80" << -1 << "80";
    // The interval steps by 5 between 80 and 100000: 600 − 104 × 5 = 80, while 103 steps stop at
    // 85.
    QTest::newRow("interval 104 steps down from 600 reach 80") << true << "600" << -104 << "80";
    QTest::newRow("interval 103 steps down from 600") << true << "600" << -103 << "85";
    QTest::newRow("interval up at the maximum stays") << true << "100000" << 1 << "100000";
    // A value outside the range is first brought to the nearest end: 5000000 → 100000 − 5 = 99995,
    // and 7 → 80 + 5 = 85.
    QTest::newRow("interval loaded above the range comes back") << true << "5000000" << -1 << "99995";
    QTest::newRow("interval loaded below the range comes back") << true << "7" << 1 << "85";
    // The duration steps by 10 with 0 as its minimum: 20 → 10 → 0, and the third click stays at 0.
    QTest::newRow("duration down to zero") << false << "20" << -3 << "0";
    QTest::newRow("duration steps of ten") << false << "1500" << 2 << "1520";
    QTest::newRow("duration up at the maximum stays") << false << "100000" << 1 << "100000";
    // An empty field steps from 0, so one click gives 10.
    QTest::newRow("duration empty steps from the minimum") << false << "" << 1 << "10";
}

void tst_SlideShowPage::numberFieldsStepWithinTheirRanges()
{
    QFETCH(bool, interval);
    QFETCH(QString, start);
    QFETCH(int, steps);
    QFETCH(QString, expected);
    Fixture f;
    NumberField* field = interval ? f.page->intervalField() : f.page->durationField();
    field->setText(start);
    // one arrow click at a time, as the user presses them
    for (int i = 0; i < std::abs(steps); ++i)
        field->stepBy(steps > 0 ? 1 : -1);
    QCOMPARE(field->text(), expected);
    // The document field is checked only when the text changed, and it must then hold the same
    // text.
    if (expected != start)
        QCOMPARE(interval ? f.document.SlideInterval : f.document.EffectDuration, expected);
    // the text cannot be typed
    QTest::keyClicks(field, "12");
    QCOMPARE(field->text(), expected);
}

void tst_SlideShowPage::settingsFieldsRunTheirChangeActions()
{
    Fixture f;
    QSignalSpy interval(f.page, &SlideShowPage::slideIntervalChanged);
    // One step takes 600 to 605, and slideIntervalChanged carries 6050, the text times 10.
    f.page->intervalField()->stepBy(1);
    QCOMPARE(f.document.SlideInterval, QStringLiteral("605"));
    QCOMPARE(interval.size(), 1);
    QCOMPARE(interval.first().first().toInt(), 6050);

    // stepBy(-150) would take 1500 − 150 × 10 below 0, so it stops at 0.
    f.page->durationField()->stepBy(-150);
    QCOMPARE(f.document.EffectDuration, QStringLiteral("0"));
    QCOMPARE(int(f.mainSurface.duration()), 0);
    QCOMPARE(int(f.previewSurface.duration()), 0);
    // The duration reaches both given surfaces but not the pane, which keeps 800.
    QCOMPARE(int(f.page->slidePreview()->duration()), 800);

    QTest::mouseClick(f.page->stretchBox(), Qt::LeftButton);
    QVERIFY(!f.document.StretchToScreen);
    // Unchecking stretch sets Centre on the surfaces, while the pane stays Stretch.
    QCOMPARE(f.mainSurface.fitMode(), FitMode::Centre);
    QCOMPARE(f.previewSurface.fitMode(), FitMode::Centre);
    QCOMPARE(f.page->slidePreview()->fitMode(), FitMode::Stretch);
    QTest::mouseClick(f.page->stretchBox(), Qt::LeftButton);
    QVERIFY(f.document.StretchToScreen);
    QCOMPARE(f.mainSurface.fitMode(), FitMode::Stretch);

    // clYellow reaches the surfaces as Qt::yellow, while the pane stays black.
    f.page->colourBox()->setCurrentIndex(ColorNames().indexOf("clYellow"));
    QCOMPARE(f.document.BackgroundColour, QStringLiteral("clYellow"));
    QCOMPARE(f.mainSurface.backgroundColor(), QColor(Qt::yellow));
    QCOMPARE(f.previewSurface.backgroundColor(), QColor(Qt::yellow));
    QCOMPARE(f.page->slidePreview()->backgroundColor(), QColor(Qt::black));

    // a surface registered later takes the current settings at once
    EffectsImage late;
    // addSlideSurface applies the current colour and duration at once.
    f.page->addSlideSurface(&late);
    QCOMPARE(late.backgroundColor(), QColor(Qt::yellow));
    QCOMPARE(int(late.duration()), 0);
    // slideTimerInterval multiplies the text by 10 ("600" → 6000) and gives nullopt for text that
    // is no number.
    QCOMPARE(SlideShowPage::slideTimerInterval("600"), 6000);
    QCOMPARE(SlideShowPage::slideTimerInterval("x"), std::nullopt);
}

void tst_SlideShowPage::colourTextsFollowTheColourRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QColor>("expected"); // invalid: the surfaces keep their colour
    // Hexadecimal is read in blue-green-red byte order: $0000FF has FF in the lowest byte, which
    // is red. 65280 is 0xFF00, the middle byte, which is green.
    QTest::newRow("blue-green-red hexadecimal") << "$0000FF" << QColor(Qt::red);
    QTest::newRow("decimal") << "65280" << QColor(Qt::green);
    QTest::newRow("name in lower case") << "clblack" << QColor(Qt::black);
    // Names match regardless of case. A text that is neither a name nor a number gives an invalid
    // QColor.
    QTest::newRow("name") << "clTeal" << QColor(0, 128, 128);
    QTest::newRow("neither name nor number") << "sunset" << QColor();
}

void tst_SlideShowPage::colourTextsFollowTheColourRule()
{
    QFETCH(QString, typed);
    QFETCH(QColor, expected);
    Fixture f;
    // The test starts from clNavy, so a text that is no colour shows the surfaces keeping navy (0,
    // 0, 128).
    f.page->colourBox()->setCurrentIndex(ColorNames().indexOf("clNavy"));
    QComboBox* box = f.page->colourBox();
    // Everything is selected first, so the typed text replaces the current name.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), typed);
    // Each text is saved as typed, even one that is no colour.
    QCOMPARE(f.document.BackgroundColour, typed); // saved as typed
    QCOMPARE(f.mainSurface.backgroundColor(), expected.isValid() ? expected : QColor(0, 0, 128));
}

void tst_SlideShowPage::loadingAProjectRunsTheChangeActions()
{
    Fixture f;
    ProjectDocument stored = ProjectDocument::atProgramStart();
    // A Windows path among the slides and values outside the field ranges show how loading handles
    // them.
    stored.Slides = {f.pictures[2], "C:\\Photos\\a.jpg"};
    stored.StretchToScreen = false;
    stored.SlideInterval = "1234";
    // 70000 is above the field's maximum, yet it is shown and stored as it is, while the surfaces
    // cap it.
    stored.EffectDuration = "70000";
    stored.EffectSize = "4";
    stored.SelectedEffects = {3, 37, 133};
    stored.BackgroundColour = "$00FF00";
    const QString path = f.dir.filePath("trip.gld");
    ProjectFile::write(path, stored);

    f.clickRow(0); // nothing there yet: no effect
    f.page->appendSlides({f.pictures[0]});
    f.clickRow(0);
    const QImage previewed = f.page->slidePreview()->picture();
    QSignalSpy interval(f.page, &SlideShowPage::slideIntervalChanged);
    // ok reports whether the read succeeded. documentReplaced then shows the new values and runs
    // each field's change action.
    QVERIFY(ProjectFile::read(path, f.document).ok);
    f.page->documentReplaced();

    QCOMPARE(f.listTexts(), stored.Slides);
    // The list is reloaded with no row selected.
    QCOMPARE(f.page->selectedRow(), -1);
    QCOMPARE(f.page->slidePreview()->picture(), previewed); // the preview stays as it was
    QCOMPARE(f.page->intervalField()->text(), QStringLiteral("1234"));
    QCOMPARE(f.page->durationField()->text(), QStringLiteral("70000"));
    QVERIFY(!f.page->stretchBox()->isChecked());
    QCOMPARE(f.page->colourBox()->currentText(), QStringLiteral("$00FF00"));
    QCOMPARE(f.effectsList.checkedPositions(), QList<int>({3, 37, 133}));
    QCOMPARE(f.page->effectsSummary()->text(), QStringLiteral("Best random effects selected"));
    // the change actions ran
    QCOMPARE(interval.size(), 1);
    // 1234 becomes 12340 ms, emitted once.
    QCOMPARE(interval.first().first().toInt(), 12340);
    for (EffectsImage* surface : {&f.mainSurface, &f.previewSurface}) {
        QCOMPARE(surface->fitMode(), FitMode::Centre);
        QCOMPARE(surface->backgroundColor(), QColor(Qt::green));
        QCOMPARE(int(surface->duration()), 65535); // the surface holds 16 bits
    }
    // EffectSize "4" reaches the main surface's grain size.
    QCOMPARE(f.mainSurface.grainSize(), 4);
    // Showing the project left the document exactly as stored.
    QCOMPARE(f.document, stored);
}

void tst_SlideShowPage::loadingStopsAtABadFieldAndKeepsTheRest()
{
    // An empty duration is ignored by its field; a colour that is no colour
    // changes no surface but is kept.
    Fixture f;
    // 1500 − 10 × 10 = 1400 on the surfaces before loading.
    f.page->durationField()->stepBy(-10);
    ProjectDocument stored = ProjectDocument::atProgramStart();
    stored.EffectDuration = "";
    stored.BackgroundColour = "no colour at all";
    const QString path = f.dir.filePath("odd.gld");
    ProjectFile::write(path, stored);
    ProjectFile::read(path, f.document);
    f.page->documentReplaced();
    // The empty duration shows as empty, and the surfaces keep 1400.
    QCOMPARE(f.page->durationField()->text(), QString());
    QCOMPARE(int(f.mainSurface.duration()), 1400);
    // The surfaces stay black, the colour they had before loading.
    QCOMPARE(f.mainSurface.backgroundColor(), QColor(Qt::black));
    QCOMPARE(f.page->colourBox()->currentText(), QStringLiteral("no colour at all"));
    // the next arrow click starts from the minimum
    f.page->durationField()->stepBy(1);
    // From an empty field, one click gives the minimum plus one step: 10.
    QCOMPARE(f.document.EffectDuration, QStringLiteral("10"));
    QCOMPARE(int(f.mainSurface.duration()), 10);
}

void tst_SlideShowPage::effectsListBindsTheSelectedEffects()
{
    Fixture f;
    // The list starts from DefaultEffects, which is 43 positions, as the summary below shows.
    QCOMPARE(f.effectsList.checkedPositions(), DefaultEffects());
    QListWidget* list = f.effectsList.list();
    f.effectsList.show();
    // clicking a check box toggles it and counts
    const QRect row5 = list->visualItemRect(list->item(5));
    // A click 8 pixels in from the row's left edge hits the check box.
    const QPoint checkBox(row5.left() + 8, row5.center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, checkBox);
    QVERIFY(f.document.SelectedEffects.contains(5));
    // Row 5 was unchecked by default, so the count goes from 43 to 44.
    QCOMPARE(f.document.SelectedEffects.size(), 44);
    QCOMPARE(f.page->effectsSummary()->text(), QStringLiteral("44 random effects selected"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, checkBox);
    // The second click restores the defaults and the count of 43.
    QCOMPARE(f.document.SelectedEffects, DefaultEffects());
    QCOMPARE(f.page->effectsSummary()->text(), QStringLiteral("43 random effects selected"));

    f.effectsList.uncheckAllButton()->click();
    QVERIFY(f.document.SelectedEffects.isEmpty());
    QCOMPARE(f.page->effectsSummary()->text(), QStringLiteral("0 random effects selected"));
    f.effectsList.checkAllButton()->click();
    // All 134 positions of the table are checked.
    QCOMPARE(f.document.SelectedEffects.size(), 134);
    QCOMPARE(f.page->effectsSummary()->text(), QStringLiteral("134 random effects selected"));
    // the names and rows of the window
    QCOMPARE(list->count(), 134);
    QCOMPARE(list->item(62)->text(), QStringLiteral("Shape spiralclockwise"));
    QCOMPARE(f.effectsList.size(), QSize(190, 193));
    QVERIFY(f.effectsList.windowFlags() & Qt::FramelessWindowHint);
}

void tst_SlideShowPage::effectClickReplaysTheSelectedSlide()
{
    Fixture f;
    f.effectsList.show();
    QListWidget* list = f.effectsList.list();
    QSignalSpy transitions(f.page->slidePreview(), &EffectsImage::transitionStarted);
    // Scrolls the row into view, then clicks 60 pixels into it, past the check box.
    auto clickName = [&](int position) {
        list->scrollToItem(list->item(position));
        const QRect row = list->visualItemRect(list->item(position));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 60, row.center().y()));
    };
    clickName(20); // no slide selected: only the summary
    QCOMPARE(transitions.size(), 0);
    // The summary switches to its count form even though nothing was toggled.
    QCOMPARE(f.page->effectsSummary()->text(), QStringLiteral("43 random effects selected"));
    QCOMPARE(f.document.SelectedEffects, DefaultEffects()); // clicking the name does not toggle

    f.addThree();
    f.clickRow(1);
    clickName(104);
    // One transition comes from clickRow(1), then one for the clicked effect at position 104.
    QCOMPARE(transitions.size(), 2);
    QCOMPARE(transitions.last().first().toInt(), 104);
    // Both show row 1, b.png, which is green.
    QCOMPARE(QColor(f.page->slidePreview()->picture().pixel(0, 0)), QColor(Qt::green));
}

// A main of its own, so the formats are registered on a running QApplication before qExec runs the
// tests.
int main(int argc, char* argv[])
{
    // Widgets need a QApplication.
    QApplication app(argc, argv);
    registerMainWindowFormats(PictureFormatRegistry::instance());
    tst_SlideShowPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_slideshowpage.moc"
