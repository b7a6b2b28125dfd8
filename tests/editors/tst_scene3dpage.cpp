/*
 * Checks the 3D scene page's picture list, its preview and its scene settings against the project
 * document they edit. initTestCase writes a red and a blue picture into a temporary folder kept
 * for the whole run. Each test builds its own Fixture, in which ScriptedDialogs answers the
 * open-file dialog from a queue and RecordingShell records edit requests. Widgets are reached
 * through findChild by object name, and preview state through previewPicture and
 * previewFrameColour.
 */
#include "editors/scene3dpage.h"
#include "imaging/pictureformatregistry.h"
#include "project/choicelists.h"

#include "common/scripteddialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace gd;

class TestScene3DPage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The name has a space and an upper-case extension, so adding it shows that both are kept.
    QString m_red;
    QString m_blue;

    struct Fixture {
        // Declared before page, so it is built first; the page is constructed over it.
        ProjectDocument document = ProjectDocument::atProgramStart();
        test::ScriptedDialogs dialogs;
        test::RecordingShell shell;
        Scene3DPage page{document};
        QListWidget* list() { return page.findChild<QListWidget*>(QStringLiteral("textu")); }
        void click(const char* name) { page.findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
        // Queues one answer with the names joined by newlines, as a multiple choice comes back. An
        // empty list gives an empty answer, which the page takes as a cancel.
        void add(const QStringList& files)
        {
            dialogs.fileAnswers.enqueue(files.join(QLatin1Char('\n')));
            click("addPictureButton");
        }
        void select(int row) { list()->setCurrentRow(row); }
        // Declared const, so it repeats the lookup instead of calling the non-const list().
        QStringList shown() const
        {
            QStringList texts;
            auto* l = page.findChild<QListWidget*>(QStringLiteral("textu"));
            for (int i = 0; i < l->count(); ++i)
                texts << l->item(i)->text();
            return texts;
        }
    };

    // QImage::save picks the format from the file's suffix. Reading pixel (1, 1) later tells the
    // pictures apart by colour.
    QString picture(const QString& name, QColor colour)
    {
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        image.save(path);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Formats are registered once, before any Fixture builds a page.
        registerMainWindowFormats(PictureFormatRegistry::instance());
        m_red = picture(QStringLiteral("Red Photo.PNG"), Qt::red);
        m_blue = picture(QStringLiteral("blue.bmp"), Qt::blue);
    }

    void addAppendsSeveralFilesKeepingCaseAndSelection()
    {
        Fixture f;
        f.add({m_red});
        f.select(0);
        // Trace: red is in the list with row 0 selected. Blue, red again and a typed name for a
        // missing file are appended in that order. Duplicates and missing files are kept, and row
        // 0 stays current.
        f.add({m_blue, m_red, m_dir.path() + QStringLiteral("/typed but missing.jpg")});
        QCOMPARE(f.document.Textures,
                 (QStringList{m_red, m_blue, m_red, m_dir.path() + QStringLiteral("/typed but missing.jpg")}));
        QCOMPARE(f.shown(), f.document.Textures);
        QCOMPARE(f.list()->currentRow(), 0);
        QCOMPARE(f.dialogs.openRequests.last().title, QStringLiteral("Add photo or picture"));
        QVERIFY(f.dialogs.openRequests.last().filter.contains(QStringLiteral("*.jpg")));
        QVERIFY(!f.dialogs.openRequests.last().filter.contains(QLatin1Char('|')));
        f.add({}); // cancelled
        QCOMPARE(f.document.Textures.size(), 4);
    }

    void droppedFilesSkipOtherExtensions()
    {
        Fixture f;
        const QString text = m_dir.path() + QStringLiteral("/notes.txt");
        // Opening the file for writing creates it empty, so the drop names a real file with the
        // wrong extension.
        QFile(text).open(QIODevice::WriteOnly);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(m_red), QUrl::fromLocalFile(text), QUrl::fromLocalFile(m_blue)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f.page, &enter);
        // The enter is accepted although one of the three files is a text file, which the drop
        // then skips.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f.page, &drop);
        QCOMPARE(f.document.Textures, (QStringList{m_red, m_blue}));

        QMimeData onlyText;
        onlyText.setUrls({QUrl::fromLocalFile(text)});
        QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &onlyText, Qt::LeftButton, Qt::NoModifier);
        // The flag is cleared first, so the check shows the page refused the drag rather than
        // reading a default value.
        refused.setAccepted(false);
        QCoreApplication::sendEvent(&f.page, &refused);
        QVERIFY(!refused.isAccepted());
    }

    void selectionPreviewsAndFrameFollows()
    {
        Fixture f;
        // The frame is black while nothing has been previewed.
        QCOMPARE(f.page.previewFrameColour(), QColor(Qt::black));
        const QString missing = m_dir.path() + QStringLiteral("/missing.png");
        f.add({m_red, missing, m_blue});
        // Adding alone leaves the preview empty; selecting is what loads a picture.
        QVERIFY(f.page.previewPicture().isNull()); // adding does not preview
        f.select(0);
        QCOMPARE(f.page.previewPicture().pixel(1, 1), qRgb(255, 0, 0));
        // A shown picture turns the frame to the window colour (234, 233, 215).
        QCOMPARE(f.page.previewFrameColour(), QColor(234, 233, 215));
        f.select(1); // missing: the red picture stays
        QCOMPARE(f.page.previewPicture().pixel(1, 1), qRgb(255, 0, 0));
        f.select(2);
        QCOMPARE(f.page.previewPicture().pixel(1, 1), qRgb(0, 0, 255));

        // Deleting the previewed entry while others remain keeps its picture.
        f.click("deletePictureButton");
        // Row 2 (blue) is gone; red and the missing entry remain, with no row selected.
        QCOMPARE(f.document.Textures, (QStringList{m_red, missing}));
        QCOMPARE(f.list()->selectedItems().size(), 0);
        QCOMPARE(f.page.previewPicture().pixel(1, 1), qRgb(0, 0, 255));
        f.click("deletePictureButton"); // nothing selected: nothing removed
        QCOMPARE(f.document.Textures.size(), 2);
        // Clear empties the list and resets the preview to no picture and a black frame.
        f.click("clearPicturesButton");
        QVERIFY(f.document.Textures.isEmpty());
        QVERIFY(f.page.previewPicture().isNull());
        QCOMPARE(f.page.previewFrameColour(), QColor(Qt::black));
    }

    void deletingTheLastEntryBlackensTheFrame()
    {
        Fixture f;
        f.add({m_red});
        f.select(0);
        // Deleting the only entry empties the list, so the frame goes black.
        f.click("deletePictureButton");
        QCOMPARE(f.page.previewFrameColour(), QColor(Qt::black));
        f.click("deletePictureButton"); // on an empty list
        QCOMPARE(f.page.previewFrameColour(), QColor(Qt::black));
    }

    void moveKeepsTheMovedEntrySelected()
    {
        Fixture f;
        f.add({QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg"), QStringLiteral("/c.jpg")});
        // With no row selected, neither move changes anything.
        f.click("moveUpButton"); // nothing selected
        f.click("moveDownButton");
        QCOMPARE(f.document.Textures, (QStringList{"/a.jpg", "/b.jpg", "/c.jpg"}));
        f.select(0);
        f.click("moveUpButton"); // first stays first
        QCOMPARE(f.document.Textures, (QStringList{"/a.jpg", "/b.jpg", "/c.jpg"}));
        f.click("moveDownButton");
        QCOMPARE(f.document.Textures, (QStringList{"/b.jpg", "/a.jpg", "/c.jpg"}));
        // Down moved a.jpg from row 0 to row 1, and the selection went with it.
        QCOMPARE(f.list()->currentRow(), 1);
        f.click("moveDownButton");
        f.click("moveDownButton"); // last stays last
        // a.jpg reaches row 2, and the second click at the last row does nothing.
        QCOMPARE(f.document.Textures, (QStringList{"/b.jpg", "/c.jpg", "/a.jpg"}));
        QCOMPARE(f.shown(), f.document.Textures);
        f.click("moveUpButton");
        QCOMPARE(f.document.Textures, (QStringList{"/b.jpg", "/a.jpg", "/c.jpg"}));
        QCOMPARE(f.list()->currentRow(), 1);
    }

    void editOpensTheSelectedFileInItsFolder()
    {
        Fixture f;
        // On an empty list, Edit does nothing.
        f.click("editPictureButton");
        f.add({m_red});
        f.click("editPictureButton"); // nothing selected
        QVERIFY(f.shell.calls.isEmpty());
        f.select(0);
        f.click("editPictureButton");
        QCOMPARE(f.shell.calls.size(), 1);
        QCOMPARE(f.shell.calls[0].verb, QStringLiteral("edit"));
        QCOMPARE(f.shell.calls[0].target, m_red);
        // The shell is asked to edit the file itself, with the file's own folder as the working
        // folder.
        QCOMPARE(f.shell.calls[0].workingFolder, m_dir.path());
    }

    void settingsEditTheDocument()
    {
        Fixture f;
        auto* camera = f.page.findChild<QCheckBox*>(QStringLiteral("cameraOnSpacebar"));
        auto* modes = f.page.findChild<QComboBox*>(QStringLiteral("screenModeList"));
        auto* speed = f.page.findChild<QSpinBox*>(QStringLiteral("transitionSpeed"));
        auto* scenes = f.page.findChild<QComboBox*>(QStringLiteral("sceneList"));
        QVERIFY(camera->isChecked());
        QCOMPARE(speed->value(), 30);
        // The lists hold 29 screen modes and 17 scenes.
        QCOMPARE(modes->count(), 29);
        QCOMPARE(scenes->count(), 17);
        camera->click();
        QCOMPARE(f.document.CameraOnSpacebar, false);
        modes->setCurrentIndex(28);
        scenes->setCurrentIndex(CustomScenePosition);
        // Each combo box writes its current index to the document at once.
        QCOMPARE(f.document.ScreenModeIndex, 28);
        QCOMPARE(f.document.SceneIndex, 16);
        speed->stepUp();
        // The spin box stores its value as text, so 30 + 1 is stored as "31".
        QCOMPARE(f.document.TransitionSpeed, QStringLiteral("31"));
        speed->setValue(1);
        speed->stepDown();
        // 1 is the minimum, so stepping down from it keeps 1 and the document's "1".
        QCOMPARE(speed->value(), 1);
        QCOMPARE(f.document.TransitionSpeed, QStringLiteral("1"));
        QTest::keyClicks(speed, QStringLiteral("77"));
        QCOMPARE(f.document.TransitionSpeed, QStringLiteral("1")); // typing does nothing
    }

    void documentReplacedShowsEveryFieldButKeepsThePreview()
    {
        Fixture f;
        f.add({m_red});
        f.select(0);
        ProjectDocument opened = ProjectDocument::atProgramStart();
        opened.Textures = {m_blue, QStringLiteral("/x.jpg")};
        opened.CameraOnSpacebar = false;
        opened.ScreenModeIndex = 5;
        opened.TransitionSpeed = QStringLiteral("030");
        opened.SceneIndex = 10;
        // The whole document is replaced, then documentReplaced shows it.
        f.document = opened;
        f.page.documentReplaced();
        QCOMPARE(f.shown(), opened.Textures);
        QCOMPARE(f.page.findChild<QComboBox*>(QStringLiteral("sceneList"))->currentIndex(), 10);
        QCOMPARE(f.page.findChild<QComboBox*>(QStringLiteral("screenModeList"))->currentIndex(), 5);
        // The stored "030" is shown as 30.
        QCOMPARE(f.page.findChild<QSpinBox*>(QStringLiteral("transitionSpeed"))->value(), 30);
        QVERIFY(!f.page.findChild<QCheckBox*>(QStringLiteral("cameraOnSpacebar"))->isChecked());
        // Showing the values changes none of them (the speed text stays "030").
        QCOMPARE(f.document, opened);
        // The preview still shows the red picture from before the replacement.
        QCOMPARE(f.page.previewPicture().pixel(1, 1), qRgb(255, 0, 0));
    }
};

// QTEST_MAIN runs initTestCase first, then each private slot in declaration order.
QTEST_MAIN(TestScene3DPage)
#include "tst_scene3dpage.moc"
