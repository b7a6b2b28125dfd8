/*
 * Checks how saver kinds map to editor pages and to the digits written into settings files, in
 * both directions. It also checks what each kind needs in a ProjectDocument and which media files
 * go into its package. The four kinds sit on pages 0-3 with digits 1-4, while page 4 is music and
 * maps to no kind. holdsWhatKindNeeds looks only at the text of the kind's own field, and
 * packagedMediaFiles lists files in copy order.
 */
#include "project/saverkind.h"

#include "project/projectdocument.h"

#include <QTest>

using namespace gd;

// A kind's page and its settings digit, both ways; the music page and any
// other settings text are no kind. What each kind needs to play and to be
// packaged.
class tst_SaverKind : public QObject {
    Q_OBJECT
private slots:
    void kindPageAndDigit_data();
    void kindPageAndDigit();
    void musicPageIsNoKind();
    void otherSettingsTextIsNoKind_data();
    void otherSettingsTextIsNoKind();
    void eachKindNeedsItsOwnField_data();
    void eachKindNeedsItsOwnField();
    void packagedMediaInCopyOrder_data();
    void packagedMediaInCopyOrder();
};

void tst_SaverKind::kindPageAndDigit_data()
{
    QTest::addColumn<SaverKind>("kind");
    QTest::addColumn<int>("pagePosition");
    QTest::addColumn<QString>("digit");
    QTest::newRow("slide show: page 0, \"1\"") << SaverKind::SlideShow << 0 << "1";
    QTest::newRow("3D: page 1, \"2\"") << SaverKind::Scene3D << 1 << "2";
    QTest::newRow("Flash: page 2, \"3\"") << SaverKind::FlashMovie << 2 << "3";
    QTest::newRow("video: page 3, \"4\"") << SaverKind::VideoMovie << 3 << "4";
}

void tst_SaverKind::kindPageAndDigit()
{
    QFETCH(SaverKind, kind);
    QFETCH(int, pagePosition);
    QFETCH(QString, digit);
    // Both directions must agree: the page position and the settings digit each map back to the
    // same kind.
    QCOMPARE(int(editorPageOf(kind)), pagePosition);
    QCOMPARE(saverKindOf(EditorPage(pagePosition)), std::optional<SaverKind>(kind));
    QCOMPARE(settingsDigitOf(kind), digit);
    QCOMPARE(saverKindFromSettingsDigit(digit), std::optional<SaverKind>(kind));
}

void tst_SaverKind::musicPageIsNoKind()
{
    QCOMPARE(int(EditorPage::Music), 4);
    // AllSaverKinds has four entries, one per kind page, so the music page can't be among them.
    QCOMPARE(saverKindOf(EditorPage::Music), std::nullopt);
    QCOMPARE(int(AllSaverKinds.size()), 4);
}

void tst_SaverKind::otherSettingsTextIsNoKind_data()
{
    QTest::addColumn<QString>("text");
    // Only the exact single characters 1 to 4 are kinds; every other text, including ones that
    // look close, gives nullopt.
    QTest::newRow("empty (a missing line)") << "";
    QTest::newRow("0: page numbering is not the file's") << "0";
    QTest::newRow("5: past the last kind") << "5";
    QTest::newRow("leading zero") << "01";
    QTest::newRow("blank around the digit") << " 1";
    QTest::newRow("two digits") << "12";
    QTest::newRow("a word") << "video";
}

void tst_SaverKind::otherSettingsTextIsNoKind()
{
    QFETCH(QString, text);
    QCOMPARE(saverKindFromSettingsDigit(text), std::nullopt);
}

void tst_SaverKind::eachKindNeedsItsOwnField_data()
{
    QTest::addColumn<SaverKind>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("playsPictures");
    QTest::newRow("slide show: Slides") << SaverKind::SlideShow << "Slides" << true;
    QTest::newRow("3D: Textures") << SaverKind::Scene3D << "Textures" << true;
    QTest::newRow("Flash: FlashMovie") << SaverKind::FlashMovie << "FlashMovie" << false;
    QTest::newRow("video: VideoFile") << SaverKind::VideoMovie << "VideoFile" << false;
}

void tst_SaverKind::eachKindNeedsItsOwnField()
{
    QFETCH(SaverKind, kind);
    QFETCH(QString, field);
    QFETCH(bool, playsPictures);
    // Slide shows and 3D scenes play pictures; Flash and video don't.
    QCOMPARE(gd::playsPictures(kind), playsPictures);

    // Only the kind's own field counts: every other one filled is not enough,
    // and music never is.
    ProjectDocument others = ProjectDocument::atProgramStart();
    others.MusicFiles = {"/m/a.mp3"};
    if (field != "Slides")
        others.Slides = {"/p/a.jpg"};
    if (field != "Textures")
        others.Textures = {"/p/b.jpg"};
    if (field != "FlashMovie")
        others.FlashMovie = "/m/movie.swf";
    if (field != "VideoFile")
        others.VideoFile = "/m/clip.avi";
    QVERIFY(!holdsWhatKindNeeds(kind, others));

    // The field's text is enough: a file that no longer exists still passes.
    ProjectDocument own = ProjectDocument::atProgramStart();
    if (field == "Slides")
        own.Slides = {"/nowhere/a.jpg"};
    if (field == "Textures")
        own.Textures = {"/nowhere/b.jpg"};
    if (field == "FlashMovie")
        own.FlashMovie = "/nowhere/movie.swf";
    if (field == "VideoFile")
        own.VideoFile = "/nowhere/clip.avi";
    QVERIFY(holdsWhatKindNeeds(kind, own));
}

void tst_SaverKind::packagedMediaInCopyOrder_data()
{
    QTest::addColumn<SaverKind>("kind");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("slide show: slides, then music") << SaverKind::SlideShow
                                                    << QStringList{"/p/1.jpg", "/p/2.png", "/m/a.mp3", "/m/b.mid"};
    QTest::newRow("3D: music only") << SaverKind::Scene3D << QStringList{"/m/a.mp3", "/m/b.mid"};
    QTest::newRow("Flash: music, then the movie's first line")
        << SaverKind::FlashMovie << QStringList{"/m/a.mp3", "/m/b.mid", "/m/movie.swf"};
    QTest::newRow("video: music, then the clip") << SaverKind::VideoMovie
                                                 << QStringList{"/m/a.mp3", "/m/b.mid", "/m/clip.avi"};
}

void tst_SaverKind::packagedMediaInCopyOrder()
{
    QFETCH(SaverKind, kind);
    QFETCH(QStringList, files);
    // Textures are set but appear in no expected list, so a 3D package carries music only.
    ProjectDocument document = ProjectDocument::atProgramStart();
    document.Slides = {"/p/1.jpg", "/p/2.png"};
    document.Textures = {"/p/t.jpg"};
    document.MusicFiles = {"/m/a.mp3", "/m/b.mid"};
    // FlashMovie holds more text after a newline, and only the part before it is packaged as the
    // movie path.
    document.FlashMovie = "/m/movie.swf\nFile size: 3 Kb.";
    document.VideoFile = "/m/clip.avi";
    QCOMPARE(packagedMediaFiles(kind, document), files);

    // A kind without its movie carries only the music.
    document.FlashMovie.clear();
    document.VideoFile.clear();
    // Only the Flash and video lists use the movie fields, so only those kinds are checked again
    // with both fields cleared.
    if (kind == SaverKind::FlashMovie || kind == SaverKind::VideoMovie)
        QCOMPARE(packagedMediaFiles(kind, document), (QStringList{"/m/a.mp3", "/m/b.mid"}));
}

QTEST_APPLESS_MAIN(tst_SaverKind)
#include "tst_saverkind.moc"
