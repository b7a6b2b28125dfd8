/*
 * A dialog that edits the custom 3D scene profile through number boxes, sliders and lists, shows
 * the result live in an OpenGL preview, and saves it to a fixed file in the program's Profiles
 * folder. When shown, it creates the preview (or a note if OpenGL is unavailable), loads the wall
 * picture and reads the custom profile into the controls. If that read fails, it informs the user
 * and closes. Every control change calls controlChanged, which turns the current values into scene
 * parameters for the preview; setProfile holds these back during a bulk load and sends one update
 * at the end. The wall button stores a chosen picture as a square JPEG at a fixed path, and the
 * save button writes the profile, accepts the dialog and emits testRequested.
 */
#include "sceneeditor/sceneeditordialog.h"

#include "sceneeditor/scenepreview.h"

#include "base/failure.h"
#include "base/folders.h"
#include "imaging/jpegencoder.h"
#include "imaging/pictureformatregistry.h"
#include "platform/userdialogs.h"
#include "project/choicelists.h"
#include "project/engineparameterfile.h"
#include "project/projectdocument.h"
#include "scene/sceneparameters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace gd {

namespace {

// This is the jump used by Page Up and Page Down in the decimal boxes. Both decimal and integer
// boxes are limited to 0..100, so a jump stops at either end.
constexpr int kLargeStep = 10;
// At most this many project textures are loaded for the preview objects.
constexpr int kPreviewPictures = 4;

// Enter in a number box takes the typed value and stays there: it must not
// reach the dialog, whose default button saves and starts a test.
template <typename SpinBox>
bool keepEnter(SpinBox* box, QKeyEvent* event)
{
    // Both the main Return key and the keypad Enter key are kept; every other key goes on to the
    // box.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // interpretText turns the typed text into the value now, so valueChanged, and with it the
    // preview update, fires before the key is swallowed.
    box->interpretText();
    event->accept();
    return true;
}

// Every number box moves by 10 on Page Up / Page Down, whatever its small
// step. Values show in their shortest form with up to three decimals, so a
// profile's 0.05 stays 0.05 and 1.5 does not become 1.500.
class LargeStepDoubleSpinBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QString textFromValue(double value) const override
    {
        // Trailing zeros after the decimal point are dropped, along with the point if nothing
        // follows it. For example, 0.05 at three decimals is "0.050" and becomes "0.05", 2.0
        // becomes "2", and 100 has no point and stays "100".
        QString text = locale().toString(value, 'f', decimals());
        const QString point = locale().decimalPoint();
        if (text.contains(point)) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(point))
                text.chop(point.size());
        }
        return text;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (keepEnter(this, event))
            return;
        if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
            // setValue clamps to the box's range, so 95.5 followed by Page Up gives 100, not
            // 105.5.
            setValue(value() + (event->key() == Qt::Key_PageUp ? kLargeStep : -kLargeStep));
            event->accept();
            return;
        }
        QDoubleSpinBox::keyPressEvent(event);
    }
};

class EnterKeepingSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys other than Enter, Page Up and Page Down included, get the standard spin box
        // handling.
        if (!keepEnter(this, event))
            QSpinBox::keyPressEvent(event);
    }
};

QDoubleSpinBox* decimalBox(const char* name)
{
    auto* box = new LargeStepDoubleSpinBox;
    box->setObjectName(QLatin1String(name));
    // All decimal fields share the range 0..100, a step of 0.1 and three decimals. A profile value
    // outside that range is clamped when it is shown.
    box->setRange(0, 100);
    box->setSingleStep(0.1);
    box->setDecimals(3);
    return box;
}

QSpinBox* integerBox(const char* name)
{
    // Qt's page step of a spin box is ten single steps: 10 here.
    auto* box = new EnterKeepingSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(0, 100);
    box->setSingleStep(1);
    return box;
}

QSlider* slider(const char* name, int maximum)
{
    auto* s = new QSlider(Qt::Horizontal);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, maximum);
    // The page step is a tenth of the maximum, at least 1: brightness 1000 gives 100, a colour 255
    // gives 25, and fog range 10 gives 1.
    s->setPageStep(std::max(1, maximum / 10));
    return s;
}

QComboBox* list(const char* name, const QStringList& entries)
{
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    // The entry's index is the value stored in the profile, so the list order must match the
    // profile's numbering.
    box->addItems(entries);
    return box;
}

QLabel* colouredCaption(const QString& text, const QColor& colour)
{
    auto* label = new QLabel(text);
    // colour.name() gives the "#rrggbb" form that the style sheet accepts.
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(colour.name()));
    return label;
}

// The wall picture dialog's filter. Qt separates the patterns of an entry by
// spaces, so the list's semicolons become spaces.
QString wallPictureFilter()
{
    return QStringLiteral("All (*.gif *.png *.jpeg *.jpg *.afi *.vst *.tga *.dcx *.pcc *.pcx *.tiff *.tif *.jpg "
                          "*.jpeg *.bmp *.ico *.emf *.wmf)");
}

} // namespace

// The name is also set as the object name, so the dialog can be found by it.
TScEdit::TScEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TScEdit"));
    setWindowTitle(QStringLiteral("3D Scene Editor"));
    // A plain dialog frame: close button only, no resizing.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    m_programFolder = ExecutableFolders::ofRunningProgram().ProgramFolder;
    buildControls();
    // The controls start with the default profile. No preview exists yet, so the final
    // controlChanged in setProfile does nothing.
    setProfile(SceneProfile{});
}

TScEdit::~TScEdit() = default;

void TScEdit::buildControls()
{
    auto* main = new QGroupBox(QStringLiteral("Main Settings"));
    auto* mainGrid = new QGridLayout(main);
    m_zoomFactor = decimalBox("zoomFactor");
    m_zoomPanning = new QCheckBox(QStringLiteral("Zoom Panning"));
    m_zoomPanning->setObjectName(QStringLiteral("zoomPanning"));
    m_zoomPanSpeed = decimalBox("zoomPanSpeed");
    m_topSpeed = decimalBox("topSpeed");
    m_spheres = integerBox("spheres");
    m_segments = integerBox("segments");
    m_wallTexture = new QToolButton;
    m_wallTexture->setObjectName(QStringLiteral("SpeedButton1"));
    m_wallTexture->setToolTip(QStringLiteral("Choose the wall picture"));
    m_wallTexture->setIconSize(QSize(56, 56));
    m_wallTexture->setFixedSize(64, 64);
    m_textureFlag = list("textureFlag", TextureFlagList());
    m_maxBlocks = integerBox("maxBlocks");
    m_backSegments = integerBox("backSegments");

    // The row counter is captured by reference and shared by both grids; it is reset to 0 before
    // the weather grid is built.
    int row = 0;
    auto addRow = [&](QGridLayout* grid, const QString& label, QWidget* control) {
        grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(control, row++, 1);
    };
    addRow(mainGrid, QStringLiteral("Zoom Factor"), m_zoomFactor);
    // The checkbox carries its own caption, so it sits in the control column with no label.
    mainGrid->addWidget(m_zoomPanning, row++, 1);
    addRow(mainGrid, QStringLiteral("ZoomPan. Spd."), m_zoomPanSpeed);
    addRow(mainGrid, QStringLiteral("Top Speed"), m_topSpeed);
    addRow(mainGrid, QStringLiteral("Spheres"), m_spheres);
    addRow(mainGrid, QStringLiteral("Segments"), m_segments);
    addRow(mainGrid, QStringLiteral("Wall Texture"), m_wallTexture);
    addRow(mainGrid, QStringLiteral("Texture Flag"), m_textureFlag);
    addRow(mainGrid, QStringLiteral("Max.Blocks"), m_maxBlocks);
    addRow(mainGrid, QStringLiteral("Back Seg."), m_backSegments);

    auto* weather = new QGroupBox(QStringLiteral("Weather Settings"));
    auto* weatherGrid = new QGridLayout(weather);
    m_brightness = slider("brightness", 1000);
    m_shiny = slider("shiny", 100);
    m_fogMode = list("fogMode", FogModeList());
    m_fogRange = slider("fogRange", 10);
    m_fogRed = slider("fogRed", 255);
    m_fogGreen = slider("fogGreen", 255);
    m_fogBlue = slider("fogBlue", 255);
    row = 0;
    addRow(weatherGrid, QStringLiteral("Brightness"), m_brightness);
    addRow(weatherGrid, QStringLiteral("Shiny"), m_shiny);
    addRow(weatherGrid, QStringLiteral("Fog Mode"), m_fogMode);
    addRow(weatherGrid, QStringLiteral("Fog Range"), m_fogRange);
    // This caption spans both columns, above the three coloured rows.
    weatherGrid->addWidget(new QLabel(QStringLiteral("For Color (RGB)")), row++, 0, 1, 2);
    weatherGrid->addWidget(colouredCaption(QStringLiteral("Red"), QColor(200, 0, 0)), row, 0);
    weatherGrid->addWidget(m_fogRed, row++, 1);
    weatherGrid->addWidget(colouredCaption(QStringLiteral("Green"), QColor(0, 140, 0)), row, 0);
    weatherGrid->addWidget(m_fogGreen, row++, 1);
    weatherGrid->addWidget(colouredCaption(QStringLiteral("Blue"), QColor(0, 0, 210)), row, 0);
    weatherGrid->addWidget(m_fogBlue, row++, 1);
    weatherGrid->setRowStretch(row, 1);

    // Carries the entity texture of the last profile read to the next write.
    m_entityTexture = new QLineEdit(this);
    m_entityTexture->setObjectName(QStringLiteral("entityTexture"));
    m_entityTexture->setAccessibleName(QStringLiteral("Entity Texture"));
    m_entityTexture->hide();

    // The view itself is made at the first showing (see createPreview).
    m_previewFrame = new QWidget;
    m_previewFrame->setFixedSize(360, 270);
    auto* frameLayout = new QVBoxLayout(m_previewFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto* previewBox = new QGroupBox(QStringLiteral("Preview"));
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->addWidget(m_previewFrame);
    auto* previewNote = new QLabel(QStringLiteral("The custom scene as the 3D engine draws it, with the project's first "
                                                  "textures. Every change shows at once; save to keep it."));
    previewNote->setWordWrap(true);
    previewNote->setMaximumWidth(360);
    previewLayout->addWidget(previewNote);
    previewLayout->addStretch();

    m_openButton = new QPushButton(QStringLiteral("Open Existing 3D Scene"));
    m_openButton->setObjectName(QStringLiteral("SeSkinButton6"));
    m_saveButton = new QPushButton(QStringLiteral("Save as My 3D Scene && Test"));
    m_saveButton->setObjectName(QStringLiteral("SeSkinButton1"));
    m_saveButton->setDefault(true);

    auto* groups = new QHBoxLayout;
    groups->addWidget(main);
    groups->addWidget(weather);
    groups->addWidget(previewBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_openButton);
    buttons->addWidget(m_saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Every control, whatever its type, funnels into controlChanged, so any edit refreshes the
    // preview at once.
    auto changed = [this] { controlChanged(); };
    for (QDoubleSpinBox* box : {m_zoomFactor, m_zoomPanSpeed, m_topSpeed})
        connect(box, &QDoubleSpinBox::valueChanged, this, changed);
    for (QSpinBox* box : {m_spheres, m_segments, m_maxBlocks, m_backSegments})
        connect(box, &QSpinBox::valueChanged, this, changed);
    for (QSlider* s : {m_brightness, m_shiny, m_fogRange, m_fogRed, m_fogGreen, m_fogBlue})
        connect(s, &QSlider::valueChanged, this, changed);
    for (QComboBox* box : {m_textureFlag, m_fogMode})
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    connect(m_zoomPanning, &QCheckBox::toggled, this, changed);

    // The three buttons run the handlers below, named after their object names.
    connect(m_wallTexture, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(m_openButton, &QPushButton::clicked, this, [this] { SeSkinButton6Click(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { SeSkinButton1Click(); });
}

void TScEdit::createPreview()
{
    // The frame is filled only once. Either the view or the note is already there, so a later
    // showing neither probes OpenGL again nor adds a second widget.
    if (m_preview || m_previewFrame->layout()->count() > 0)
        return;
    // Qt's offscreen and minimal platforms cannot put an OpenGL view into a
    // window, and a display without OpenGL has none to give: say so instead.
    const QString platform = QGuiApplication::platformName();
    // A throwaway context with the format the preview will ask for. If it cannot be created, the
    // note is shown instead of a view that would fail.
    QOpenGLContext probe;
    probe.setFormat(ScenePreview::wantedFormat());
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") || !probe.create()) {
        auto* note = new QLabel(QStringLiteral("No live preview: OpenGL is not available on this display."));
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        m_previewFrame->layout()->addWidget(note);
        return;
    }
    m_preview = new ScenePreview;
    m_preview->setObjectName(QStringLiteral("preview"));
    m_previewFrame->layout()->addWidget(m_preview);
    // The view receives the pictures and wall picture gathered before it existed. controlChanged
    // then sends the current control values, because updates made earlier were dropped while there
    // was no preview.
    m_preview->setPictures(m_previewPictures);
    m_preview->setWallPicture(m_wallPicture);
    controlChanged();
}

void TScEdit::setProgramFolder(const QString& folder) { m_programFolder = folder; }

QString TScEdit::customProfilePath() const
{
    // The path is Profiles/<custom profile name> under the program folder. setProgramFolder
    // changes where both the read and the write go.
    return joinPath(joinPath(m_programFolder, QStringLiteral("Profiles")),
                    QString::fromLatin1(SceneProfileFile::CustomProfileName));
}

QString TScEdit::wallPicturePath() const
{
    return joinPath(joinPath(m_programFolder, QStringLiteral("textures")),
                    QString::fromLatin1(SceneProfileFile::WallTextureName));
}

SceneProfile TScEdit::profile() const
{
    SceneProfile p;
    // Every field is read straight from its control. A value clamped on display is therefore
    // returned clamped, not as it was read from the file.
    p.ZoomFactor = m_zoomFactor->value();
    p.ZoomPanning = m_zoomPanning->isChecked();
    p.ZoomPanSpeed = m_zoomPanSpeed->value();
    p.TopSpeed = m_topSpeed->value();
    p.Brightness = m_brightness->value();
    p.Spheres = m_spheres->value();
    p.Segments = m_segments->value();
    p.Shininess = m_shiny->value();
    p.EntityTexture = m_entityTexture->text();
    p.FogMode = m_fogMode->currentIndex();
    p.FogRed = m_fogRed->value();
    p.FogGreen = m_fogGreen->value();
    p.FogBlue = m_fogBlue->value();
    p.FogRange = m_fogRange->value();
    p.TextureFlag = m_textureFlag->currentIndex();
    p.MaxBlocks = m_maxBlocks->value();
    p.BackSegments = m_backSegments->value();
    return p;
}

void TScEdit::setProfile(const SceneProfile& p)
{
    // One preview update for the whole profile, not one per control.
    m_settingProfile = true;
    m_zoomFactor->setValue(p.ZoomFactor);
    m_zoomPanning->setChecked(p.ZoomPanning);
    m_zoomPanSpeed->setValue(p.ZoomPanSpeed);
    m_topSpeed->setValue(p.TopSpeed);
    m_brightness->setValue(p.Brightness);
    m_spheres->setValue(p.Spheres);
    m_segments->setValue(p.Segments);
    m_shiny->setValue(p.Shininess);
    m_entityTexture->setText(p.EntityTexture);
    m_fogMode->setCurrentIndex(p.FogMode);
    m_fogRed->setValue(p.FogRed);
    m_fogGreen->setValue(p.FogGreen);
    m_fogBlue->setValue(p.FogBlue);
    m_fogRange->setValue(p.FogRange);
    m_textureFlag->setCurrentIndex(p.TextureFlag);
    m_maxBlocks->setValue(p.MaxBlocks);
    m_backSegments->setValue(p.BackSegments);
    m_settingProfile = false;
    controlChanged();
}

void TScEdit::controlChanged()
{
    // Updates are skipped during a bulk load, and also before the preview exists or when only the
    // no-OpenGL note was made.
    if (m_settingProfile || !m_preview)
        return;
    // The parameters come from the control values, the custom scene position, and the speed taken
    // from the project.
    m_preview->setParameters(scene::sceneParameters(profile(), CustomScenePosition, m_previewSpeed));
}

void TScEdit::setPreviewSource(const ProjectDocument& document)
{
    m_previewTextures = document.Textures;
    const auto speed = parseTransitionSpeed(document.TransitionSpeed);
    // A speed that is missing, cannot be parsed or is negative falls back to 30.
    m_previewSpeed = speed && *speed >= 0 ? *speed : 30;
    QList<QImage> pictures;
    for (const QString& path : std::as_const(m_previewTextures)) {
        // Unreadable paths are skipped, so this takes up to the first four pictures that load,
        // each fitted to 256 by 256 for display.
        if (pictures.size() == kPreviewPictures)
            break;
        try {
            pictures << PictureFormatRegistry::instance().loadForDisplay(path, QSize(256, 256));
        } catch (const Failure&) {
            // A picture that cannot be read is left out of the preview.
        }
    }
    // The pictures are kept even when there is no view yet, so createPreview can hand them over
    // later.
    m_previewPictures = pictures;
    if (m_preview)
        m_preview->setPictures(pictures);
    controlChanged();
}

void TScEdit::loadWallPictureIntoView()
{
    // QImage gives a null image when the file is missing or unreadable. The button then shows
    // "..." instead of an icon, and the preview gets the null image as its wall.
    m_wallPicture = QImage(wallPicturePath());
    m_wallTexture->setIcon(m_wallPicture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(m_wallPicture)));
    m_wallTexture->setText(m_wallPicture.isNull() ? QStringLiteral("...") : QString());
    // Without project pictures the wall picture stands in on the objects too.
    if (m_previewTextures.isEmpty())
        m_previewPictures = m_wallPicture.isNull() ? QList<QImage>{} : QList<QImage>{m_wallPicture};
    if (m_preview) {
        m_preview->setWallPicture(m_wallPicture);
        m_preview->setPictures(m_previewPictures);
    }
}

void TScEdit::closeLater()
{
    // Closing from inside the show step would leave the dialog's loop running.
    QTimer::singleShot(0, this, &QDialog::reject);
}

void TScEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the main window, whose menu opens it.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (!owner && candidate != this && candidate->isVisible() && qobject_cast<QMainWindow*>(candidate))
            owner = candidate;
    if (owner)
        move(owner->frameGeometry().center() - rect().center());
    FormShow();
}

void TScEdit::FormShow()
{
    // The preview and wall picture come before the profile read, so setProfile's single update
    // already reaches a live view.
    createPreview();
    loadWallPictureIntoView();
    // The read starts from the current control values, so any field the read does not assign keeps
    // what the dialog was showing.
    SceneProfile p = profile();
    const ReadResult result = SceneProfileFile::read(customProfilePath(), p);
    // The controls are updated even when the read fails, before the message is shown.
    setProfile(p);
    if (!result.ok) {
        UserDialogs::instance().information(
            this, {QStringLiteral("Cannot read My 3D Scene.pro"),
                   QStringLiteral("Please make sure it is located in the \"Glimmerdeck/Profiles\" folder!\"")});
        closeLater();
    }
}

void TScEdit::SpeedButton1Click()
{
    // An empty result means no file was chosen, and nothing changes.
    const QString chosen = UserDialogs::instance().chooseOpenFile(this, {QString(), wallPictureFilter(), {}, {}});
    if (chosen.isEmpty())
        return;
    QImage picture;
    try {
        picture = PictureFormatRegistry::instance().load(chosen);
    } catch (const Failure&) {
        return; // a picture that cannot be loaded ends the step silently
    }
    // The picture is stretched to a WallPictureSize square without keeping its aspect ratio, then
    // stored as RGB888 data.
    const QImage wall = picture.convertToFormat(QImage::Format_RGB888)
                            .scaled(WallPictureSize, WallPictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    try {
        // The JPEG is written at quality 100 over the fixed wall picture path, replacing the
        // previous wall for every profile that uses it.
        writeJpeg(wall, wallPicturePath(), 100);
    } catch (const Failure&) {
        const QString folder = QFileInfo(wallPicturePath()).absolutePath();
        UserDialogs::instance().warning(this, {QStringLiteral("Cannot save the wall picture in %1").arg(folder),
                                               QStringLiteral("Please make sure the folder exists and is writable.")});
        return;
    }
    // The wall is read back from disk, so the button and preview show what was actually saved.
    loadWallPictureIntoView();
}

void TScEdit::SeSkinButton6Click()
{
    const QString chosen = UserDialogs::instance().chooseOpenFile(
        this, {QStringLiteral("Open 3d scene"), QStringLiteral("3D Scene (*.pro)"), QStringLiteral("pro"),
               joinPath(m_programFolder, QStringLiteral("Profiles"))});
    if (chosen.isEmpty())
        return;
    // As in FormShow, the current values are the starting point, and the controls are refreshed
    // even if the file is unreadable.
    SceneProfile p = profile();
    const ReadResult result = SceneProfileFile::read(chosen, p);
    setProfile(p);
    if (!result.ok) {
        UserDialogs::instance().information(
            this, {QStringLiteral("Cannot read 3D scene file"), QStringLiteral("Please make it is not corrupted")});
        // After a failed read, the dialog closes without saving. Any values that were read stay
        // only in controls that are no longer shown.
        reject();
    }
}

void TScEdit::SeSkinButton1Click()
{
    try {
        // The profile is written to the fixed custom path, overwriting what was there. Nothing
        // else is saved by this button.
        SceneProfileFile::write(customProfilePath(), profile());
    } catch (const Failure&) {
        UserDialogs::instance().information(this, {QStringLiteral("Cannot save My 3D Scene.pro"),
                                                   QStringLiteral("Please make sure you have entered correct data")});
        reject();
        return;
    }
    // accept runs first, so the dialog is already hidden with an accepted result when receivers of
    // testRequested run.
    accept();
    emit testRequested();
}

} // namespace gd
