/*
 * Tests the scene editor dialog TScEdit against profile files kept in a temporary program folder,
 * with scripted message and file dialogs recording what the dialog would show and answering its
 * file requests. Most tests build a Fixture, write a profile with writeLines, then call FormShow
 * or show so the dialog reads it. They then change controls or press buttons and check the file
 * written back, the preview's parameters, the testRequested signal and the recorded messages.
 * Saving goes through SeSkinButton1Click, and opening another scene goes through
 * SeSkinButton6Click with a queued file answer.
 */
#include "common/scripteddialogs.h"

#include "base/linefile.h"
#include "sceneeditor/sceneeditordialog.h"
#include "sceneeditor/scenepreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

namespace {

// A profile in which every line differs from the dialog's start values.
QStringList sampleLines()
{
    return {"12.5", "0", "3.5", "7.5", "640", "20", "30", "0.42", "ball.bmp", "mytexture.jpg",
            "1", "10", "20", "30", "0.07", "4", "1", "1", "40", "2000", "55"};
}

// Returns an empty list when the file cannot be opened, so a missing file never equals an expected
// profile.
QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Splitting on CRLF leaves one empty entry after the final terminator, for example
    // "a\r\nb\r\n" gives a, b and "", so that entry is dropped next.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Sets a control by object name the way a user's edit would end up.
void setControl(TScEdit& dialog, const QString& name, const QVariant& value)
{
    // QVERIFY2 and QFAIL return only from this helper. The test is already marked failed, but the
    // caller carries on.
    QWidget* control = dialog.findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    // The QVariant is converted to whatever the control takes. A combo box gets an index, so -1
    // clears its selection.
    if (auto* box = qobject_cast<QDoubleSpinBox*>(control))
        box->setValue(value.toDouble());
    else if (auto* box = qobject_cast<QSpinBox*>(control))
        box->setValue(value.toInt());
    else if (auto* slider = qobject_cast<QSlider*>(control))
        slider->setValue(value.toInt());
    else if (auto* list = qobject_cast<QComboBox*>(control))
        list->setCurrentIndex(value.toInt());
    else if (auto* check = qobject_cast<QCheckBox*>(control))
        check->setChecked(value.toBool());
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(value.toString());
    else
        QFAIL(qPrintable("unknown control " + name));
}

// Members are built in declaration order, so the temporary folder and the scripted dialogs exist
// before the dialog. They are destroyed in reverse order, with the dialog first.
class Fixture {
public:
    Fixture()
    {
        // Both folders must exist for profile saving and wall pictures to succeed. Some tests
        // remove one of them again to force a failure.
        QDir(dir.path()).mkpath("Profiles");
        QDir(dir.path()).mkpath("textures");
        dialog.setProgramFolder(dir.path());
    }
    // The fixed custom profile that show and FormShow read and that SeSkinButton1Click writes.
    QString profilePath() const { return dir.filePath("Profiles/My 3D Scene.pro"); }
    QString wallPath() const { return dir.filePath("textures/mytexture.jpg"); }

    QTemporaryDir dir;
    test::ScriptedDialogs dialogs;
    TScEdit dialog;
};

} // namespace

class tst_SceneEditorDialog : public QObject {
    Q_OBJECT
private slots:
    void controlsMatchTheirFields();
    void everyControlIsBoundToItsLine_data();
    void everyControlIsBoundToItsLine();
    void roundTripThroughTheFile();
    void showReadsTheCustomProfileOrCloses();
    void openingAnotherSceneDoesNotWrite();
    void openingADamagedSceneCloses();
    void saveFailureIsReportedAndCloses();
    void wallPictureIsStretchedTo256();
    void wallPictureFailures();
    void numberBoxesHaveALargeStepOfTen();
    void enterInANumberBoxTakesTheValueOnly();
    void twoDecimalsAreKept();
};

// Runs without a program folder and checks only what the constructor sets up.
void tst_SceneEditorDialog::controlsMatchTheirFields()
{
    TScEdit dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("3D Scene Editor"));
    auto* zoom = dialog.findChild<QDoubleSpinBox*>("zoomFactor");
    QCOMPARE(zoom->minimum(), 0.0);
    QCOMPARE(zoom->maximum(), 100.0);
    QCOMPARE(zoom->singleStep(), 0.1);
    QCOMPARE(dialog.findChild<QSpinBox*>("backSegments")->maximum(), 100);
    QCOMPARE(dialog.findChild<QSlider*>("brightness")->maximum(), 1000);
    QCOMPARE(dialog.findChild<QSlider*>("fogRange")->maximum(), 10);
    QCOMPARE(dialog.findChild<QSlider*>("fogBlue")->maximum(), 255);
    QCOMPARE(dialog.findChild<QComboBox*>("textureFlag")->count(), 6);
    QCOMPARE(dialog.findChild<QComboBox*>("fogMode")->itemText(1), QStringLiteral("Linear fog"));
    QVERIFY(dialog.findChild<QLineEdit*>("entityTexture")->isHidden());
    // A doubled ampersand shows as a single one, because a single ampersand marks a shortcut
    // letter.
    QCOMPARE(dialog.findChild<QPushButton*>("SeSkinButton1")->text(), QStringLiteral("Save as My 3D Scene && Test"));
    QCOMPARE(dialog.findChild<QPushButton*>("SeSkinButton6")->text(), QStringLiteral("Open Existing 3D Scene"));
}

// Each row gives a control, the value set on it, the 1-based profile line it writes, the text
// expected on that line after saving, and whether the preview's parameters should change.
void tst_SceneEditorDialog::everyControlIsBoundToItsLine_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("changesPreview");

    QTest::newRow("Zoom Factor") << "zoomFactor" << QVariant(33.3) << 1 << "33.3" << true;
    QTest::newRow("Zoom Panning") << "zoomPanning" << QVariant(true) << 2 << "1" << true;
    QTest::newRow("ZoomPan. Spd.") << "zoomPanSpeed" << QVariant(9.9) << 3 << "9.9" << true;
    QTest::newRow("Top Speed") << "topSpeed" << QVariant(42.0) << 4 << "42" << true;
    QTest::newRow("Brightness") << "brightness" << QVariant(999) << 5 << "999" << true;
    QTest::newRow("Spheres") << "spheres" << QVariant(3) << 6 << "3" << true;
    QTest::newRow("Segments") << "segments" << QVariant(8) << 7 << "8" << true;
    // Slider position 5 is written as 0.05, so the shiny slider counts hundredths.
    QTest::newRow("Shiny") << "shiny" << QVariant(5) << 8 << "0.05" << true;
    // The entity texture is the only row that leaves the preview unchanged.
    QTest::newRow("Entity Texture") << "entityTexture" << QVariant("rock.png") << 9 << "rock.png" << false;
    // The first fog entry, index 0, is written as -1.
    QTest::newRow("Fog Mode off") << "fogMode" << QVariant(0) << 11 << "-1" << true;
    QTest::newRow("Red") << "fogRed" << QVariant(200) << 12 << "200" << true;
    QTest::newRow("Green") << "fogGreen" << QVariant(201) << 13 << "201" << true;
    QTest::newRow("Blue") << "fogBlue" << QVariant(202) << 14 << "202" << true;
    // Fog range follows the same hundredths scale: position 10 is written as 0.1.
    QTest::newRow("Fog Range") << "fogRange" << QVariant(10) << 15 << "0.1" << true;
    // Combo index 5 is written as the flag value 64.
    QTest::newRow("Texture Flag Spherical Reflection") << "textureFlag" << QVariant(5) << 16 << "64" << true;
    // No selection at all is written as -1.
    QTest::newRow("Texture Flag none") << "textureFlag" << QVariant(-1) << 16 << "-1" << true;
    QTest::newRow("Max.Blocks") << "maxBlocks" << QVariant(99) << 19 << "99" << true;
    QTest::newRow("Back Seg.") << "backSegments" << QVariant(1) << 21 << "1" << true;
}

void tst_SceneEditorDialog::everyControlIsBoundToItsLine()
{
    QFETCH(QString, control);
    QFETCH(QVariant, value);
    QFETCH(int, line);
    QFETCH(QString, written);
    QFETCH(bool, changesPreview);

    Fixture f;
    // Start from a complete profile so that exactly one line differs after the edit.
    writeLines(f.profilePath(), sampleLines());
    f.dialog.FormShow();
    QVERIFY(f.dialogs.messages.isEmpty());
    auto* preview = f.dialog.findChild<ScenePreview*>("preview");
    const scene::SceneParameters before = preview->parameters();

    setControl(f.dialog, control, value);
    // Comparing against the snapshot taken before the edit tells whether the control feeds the
    // preview.
    QCOMPARE(preview->parameters() != before, changesPreview);

    QSignalSpy test(&f.dialog, &TScEdit::testRequested);
    // A successful save emits testRequested exactly once.
    f.dialog.SeSkinButton1Click();
    QCOMPARE(test.size(), 1);
    QStringList expected = sampleLines();
    expected[line - 1] = written;
    QCOMPARE(fileLines(f.profilePath()), expected);
}

// Reading, saving and reading again must give back the same profile.
void tst_SceneEditorDialog::roundTripThroughTheFile()
{
    Fixture f;
    QStringList lines = sampleLines();
    lines[9] = "lava.jpg"; // any wall picture name reads; ours is written back
    lines[15] = "65";      // "Spherical Reflection" with the colour bit
    writeLines(f.profilePath(), lines);
    f.dialog.FormShow();
    const SceneProfile shown = f.dialog.profile();
    QCOMPARE(shown.TextureFlag, 5);
    // The file line "0.42" reads as 42, in hundredths.
    QCOMPARE(shown.Shininess, 42);
    QCOMPARE(shown.EntityTexture, QStringLiteral("ball.bmp"));

    f.dialog.SeSkinButton1Click();
    QStringList expected = sampleLines();
    expected[15] = "64";
    QCOMPARE(fileLines(f.profilePath()), expected);

    TScEdit again;
    again.setProgramFolder(f.dir.path());
    again.FormShow();
    QCOMPARE(again.profile(), shown);
}

// Show reads the custom profile and closes when reading fails. QTRY_VERIFY polls the event loop,
// so the close may happen after show returns.
void tst_SceneEditorDialog::showReadsTheCustomProfileOrCloses()
{
    Fixture f;
    f.dialog.show();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages.first().lines,
             (QStringList{"Cannot read My 3D Scene.pro",
                          "Please make sure it is located in the \"Glimmerdeck/Profiles\" folder!\""}));
    QTRY_VERIFY(!f.dialog.isVisible());

    // A short profile fails too, after taking the lines before the failure.
    writeLines(f.profilePath(), sampleLines().mid(0, 20));
    f.dialog.show();
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialog.profile().MaxBlocks, 40);
    QTRY_VERIFY(!f.dialog.isVisible());

    writeLines(f.profilePath(), sampleLines());
    f.dialog.show();
    QCOMPARE(f.dialogs.messages.size(), 2);
    // Waiting lets any queued close run before the test checks that the dialog stayed open.
    QTest::qWait(50);
    QVERIFY(f.dialog.isVisible());
    QCOMPARE(f.dialog.profile().BackSegments, 55);
    f.dialog.reject();
}

// Opening another scene only loads it into the controls. The custom profile file is left untouched
// until a save.
void tst_SceneEditorDialog::openingAnotherSceneDoesNotWrite()
{
    Fixture f;
    writeLines(f.profilePath(), sampleLines());
    QStringList other = sampleLines();
    other[5] = "77";
    other[8] = "other.bmp";
    writeLines(f.dir.filePath("Profiles/Other.pro"), other);
    f.dialog.FormShow();

    // The queued answer is what the scripted file dialog returns for the next open request.
    f.dialogs.fileAnswers << f.dir.filePath("Profiles/Other.pro");
    f.dialog.SeSkinButton6Click();
    QCOMPARE(f.dialogs.openRequests.last().title, QStringLiteral("Open 3d scene"));
    QCOMPARE(f.dialogs.openRequests.last().filter, QStringLiteral("3D Scene (*.pro)"));
    QCOMPARE(f.dialogs.openRequests.last().folder, f.dir.filePath("Profiles"));
    QCOMPARE(f.dialog.profile().Spheres, 77);
    QCOMPARE(fileLines(f.profilePath()), sampleLines());

    // Showing again reads the custom profile, not the loaded one.
    f.dialog.FormShow();
    QCOMPARE(f.dialog.profile().Spheres, 20);

    // Saving a loaded scene keeps its entity texture.
    f.dialogs.fileAnswers << f.dir.filePath("Profiles/Other.pro");
    f.dialog.SeSkinButton6Click();
    f.dialog.SeSkinButton1Click();
    QCOMPARE(fileLines(f.profilePath()).value(8), QStringLiteral("other.bmp"));
}

void tst_SceneEditorDialog::openingADamagedSceneCloses()
{
    Fixture f;
    QStringList damaged = sampleLines();
    damaged[4] = "bright";
    writeLines(f.dir.filePath("Profiles/Damaged.pro"), damaged);
    f.dialog.show();
    // No custom profile exists, so show has already recorded a message. Clearing it isolates the
    // message from the failed open.
    f.dialogs.messages.clear();
    f.dialogs.fileAnswers << f.dir.filePath("Profiles/Damaged.pro");
    f.dialog.SeSkinButton6Click();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages.first().lines,
             (QStringList{"Cannot read 3D scene file", "Please make it is not corrupted"}));
    QVERIFY(!f.dialog.isVisible());
    // The failed open writes nothing.
    QVERIFY(!QFile::exists(f.profilePath()));
}

void tst_SceneEditorDialog::saveFailureIsReportedAndCloses()
{
    Fixture f;
    // Without the Profiles folder the save cannot create its file.
    QDir(f.dir.filePath("Profiles")).removeRecursively(); // nowhere to write
    QSignalSpy test(&f.dialog, &TScEdit::testRequested);
    f.dialog.SeSkinButton1Click();
    QCOMPARE(test.size(), 0);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages.first().lines,
             (QStringList{"Cannot save My 3D Scene.pro", "Please make sure you have entered correct data"}));
    // The dialog ends rejected rather than accepted.
    QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
}

// A 300x100 picture is scaled to 256x256 in both directions. The colour boundary at source x 150
// therefore lands at about x 128.
void tst_SceneEditorDialog::wallPictureIsStretchedTo256()
{
    Fixture f;
    // Left half red, right half blue, three times wider than high.
    QImage source(300, 100, QImage::Format_RGB32);
    QPainter painter(&source);
    painter.fillRect(0, 0, 150, 100, Qt::red);
    painter.fillRect(150, 0, 150, 100, Qt::blue);
    painter.end();
    const QString sourcePath = f.dir.filePath("wide.png");
    QVERIFY(source.save(sourcePath));

    f.dialogs.fileAnswers << sourcePath;
    f.dialog.SpeedButton1Click();
    // The picture file filter lists the image formats from gif through wmf.
    QVERIFY(f.dialogs.openRequests.last().filter.startsWith("All (*.gif *.png *.jpeg *.jpg"));
    QVERIFY(f.dialogs.openRequests.last().filter.endsWith("*.emf *.wmf)"));
    const QImage wall(f.wallPath());
    QCOMPARE(wall.size(), QSize(256, 256));
    // Stretched, not cropped: both halves are there, each half the width.
    QVERIFY(qRed(wall.pixel(10, 10)) > 200 && qBlue(wall.pixel(10, 10)) < 60);
    // Output x 120 maps back to about source x 140.6, which is still in the red half.
    QVERIFY(qRed(wall.pixel(120, 245)) > 200);
    // Output x 136 maps back to about source x 159.4, which is in the blue half.
    QVERIFY(qBlue(wall.pixel(136, 10)) > 200 && qRed(wall.pixel(136, 10)) < 60);
    QVERIFY(qBlue(wall.pixel(245, 245)) > 200);
    QVERIFY(f.dialogs.messages.isEmpty());
}

void tst_SceneEditorDialog::wallPictureFailures()
{
    Fixture f;
    // Cancelled, then a file that is no picture: silently nothing.
    f.dialogs.fileAnswers << QString();
    f.dialog.SpeedButton1Click();
    QFile notPicture(f.dir.filePath("notes.png"));
    QVERIFY(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("not a picture");
    notPicture.close();
    f.dialogs.fileAnswers << notPicture.fileName();
    // A file with an image extension but no image data is ignored without any message.
    f.dialog.SpeedButton1Click();
    QVERIFY(!QFile::exists(f.wallPath()));
    QVERIFY(f.dialogs.messages.isEmpty());

    // No textures folder: a warning that names it, nothing written.
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(f.dir.filePath("green.png")));
    // With the textures folder gone, a readable picture cannot be stored.
    QDir(f.dir.filePath("textures")).removeRecursively();
    f.dialogs.fileAnswers << f.dir.filePath("green.png");
    f.dialog.SpeedButton1Click();
    QCOMPARE(f.dialogs.messages.size(), 1);
    // The warning's first line contains the missing folder's full path.
    QVERIFY(f.dialogs.messages.first().lines.first().contains(f.dir.filePath("textures")));
    QVERIFY(!QFile::exists(f.wallPath()));
}

// PageUp steps ten single steps by Qt's default, which would be 1 for zoomFactor's 0.1 step.
// Expecting +10 on every box checks that each box has a page step of 10.
void tst_SceneEditorDialog::numberBoxesHaveALargeStepOfTen()
{
    TScEdit dialog;
    for (const char* name : {"zoomFactor", "topSpeed", "spheres", "backSegments"}) {
        auto* box = dialog.findChild<QAbstractSpinBox*>(name);
        QVERIFY(box);
        box->setFocus();
        // The value property works for both integer and floating-point boxes.
        auto value = [box] { return box->property("value").toDouble(); };
        const double start = value();
        QTest::keyClick(box, Qt::Key_PageUp);
        QCOMPARE(value(), start + 10);
        QTest::keyClick(box, Qt::Key_PageDown);
        QCOMPARE(value(), start);
    }
}

// Return and Enter in a number box must commit the typed text without pressing the default button
// or closing the dialog.
void tst_SceneEditorDialog::enterInANumberBoxTakesTheValueOnly()
{
    Fixture f;
    writeLines(f.profilePath(), sampleLines());
    f.dialog.FormShow();
    QSignalSpy test(&f.dialog, &TScEdit::testRequested);
    QSignalSpy finished(&f.dialog, &QDialog::finished);
    f.dialog.show();
    // Key clicks are sent only once the window is exposed, so they reach a shown dialog.
    QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
    for (const char* name : {"zoomFactor", "spheres"}) {
        auto* box = f.dialog.findChild<QAbstractSpinBox*>(name);
        box->setFocus();
        // Writing to the inner line edit simulates typing without committing the value.
        box->findChild<QLineEdit*>()->setText(QStringLiteral("7"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->property("value").toDouble(), 7.0); // the typed value was taken
        QTest::keyClick(box, Qt::Key_Enter);
    }
    QCOMPARE(test.size(), 0);
    QCOMPARE(finished.size(), 0);
    QVERIFY(f.dialog.isVisible());
    f.dialog.reject();
}

// Zoom keeps two decimals and drops trailing zeros. Expected text comes from QLocale, so the
// decimal separator follows the current locale.
void tst_SceneEditorDialog::twoDecimalsAreKept()
{
    TScEdit dialog;
    auto* zoom = dialog.findChild<QDoubleSpinBox*>("zoomFactor");
    zoom->setValue(0.05);
    QCOMPARE(zoom->value(), 0.05);
    QCOMPARE(zoom->text(), QLocale().toString(0.05));
    zoom->setValue(1.5);
    QCOMPARE(zoom->text(), QLocale().toString(1.5));
    zoom->setValue(2);
    QCOMPARE(zoom->text(), QStringLiteral("2"));
}

QTEST_MAIN(tst_SceneEditorDialog)
#include "tst_sceneeditordialog.moc"
