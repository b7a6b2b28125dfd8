/*
 * The 3D page keeps the document's Textures list and four engine settings in step with its
 * widgets. Each widget change writes straight into the document. showTextures and showSettings
 * copy the document back into the widgets under signal blockers, so loading neither writes back
 * nor touches the preview. Texture edits change Textures and the list row by row in the same
 * order, keeping list row i equal to Textures[i]. Making a row current loads that picture into the
 * preview and frame colour, which clearPreview resets.
 */
#include "editors/scene3dpage.h"

#include "base/failureguard.h"
#include "editors/filedrops.h"
#include "editors/numberfield.h"
#include "editors/slidelistview.h"
#include "editors/thumbnailcache.h"
#include "imaging/pictureformatregistry.h"
#include "platform/shell.h"
#include "platform/userdialogs.h"
#include "project/choicelists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace gd {

const QColor Scene3DPage::EmptyFrameColour{0, 0, 0};
const QColor Scene3DPage::ShowingFrameColour{234, 233, 215};

Scene3DPage::Scene3DPage(ProjectDocument& document, QWidget* parent) : DocumentPage(document, parent)
{
    setObjectName(QStringLiteral("scene3DPage"));
    // Dropped files pass the picture extension rule first, then take the same path as files chosen
    // with Add picture.
    takeFileDrops(
        this, FileDropRule::pictures(PictureFormatRegistry::instance()),
        [this](const QStringList& paths) { addPictures(paths); }, "texture drop");
    createTextureGroup();
    createSettingsGroup();
    showTextures();
    showSettings();
}

void Scene3DPage::createTextureGroup()
{
    auto* group = new QGroupBox(QStringLiteral(" Textures/pictures"), this);
    group->setObjectName(QStringLiteral("texturesGroup"));
    group->setGeometry(4, 0, 602, 198);

    textu = new QListWidget(group);
    textu->setObjectName(QStringLiteral("textu"));
    textu->setGeometry(8, 20, 198, 170);
    textu->setSelectionMode(QAbstractItemView::SingleSelection);
    textu->setAcceptDrops(false); // drops go to the page, which filters them
    // The rows show elided paths with thumbnails from a cache parented to this page.
    showAsPathList(textu, new ThumbnailCache(PictureFormatRegistry::instance(), this));
    connect(textu, &QListWidget::currentRowChanged, this,
            [this] { runGuarded("textu selection", [this] { textuSelectionChanged(); }); });

    // Each entry gives a button's caption, object name, icon, top edge within the group and the
    // member it calls; the larger gap between 76 and 108 sets the move buttons apart.
    const struct {
        const char* caption;
        const char* name;
        QStyle::StandardPixmap picture;
        int top;
        void (Scene3DPage::*command)();
    } buttons[] = {
        {"Add picture", "addPictureButton", QStyle::SP_FileDialogNewFolder, 20, &Scene3DPage::addPictureClick},
        {"Delete picture", "deletePictureButton", QStyle::SP_TrashIcon, 48, &Scene3DPage::deletePictureClick},
        {"Clear pictures", "clearPicturesButton", QStyle::SP_DialogResetButton, 76, &Scene3DPage::clearPicturesClick},
        {"Move up", "moveUpButton", QStyle::SP_ArrowUp, 108, &Scene3DPage::moveUpClick},
        {"Move down", "moveDownButton", QStyle::SP_ArrowDown, 136, &Scene3DPage::moveDownClick},
        {"Edit picture", "editPictureButton", QStyle::SP_FileDialogDetailedView, 164, &Scene3DPage::editPictureClick},
    };
    for (const auto& place : buttons) {
        auto* button = new QPushButton(style()->standardIcon(place.picture), QString::fromLatin1(place.caption), group);
        button->setObjectName(QString::fromLatin1(place.name));
        button->setGeometry(214, place.top, 112, 26);
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this,
                [this, command = place.command, name = place.caption] { runGuarded(name, [&] { (this->*command)(); }); });
    }

    auto* previewGroup = new QGroupBox(QStringLiteral(" Texture preview"), group);
    previewGroup->setObjectName(QStringLiteral("texturePreviewGroup"));
    previewGroup->setGeometry(334, 4, 262, 188);
    m_previewFrame = new QWidget(previewGroup);
    m_previewFrame->setObjectName(QStringLiteral("texturePreviewFrame"));
    // The frame is 4 px larger than the preview in both directions, so with the label placed at
    // (2, 2) the frame colour shows as a 2 px border.
    m_previewFrame->setGeometry(5, 17, PreviewSize.width() + 4, PreviewSize.height() + 4);
    m_previewFrame->setAutoFillBackground(true);
    TexturePreview = new QLabel(m_previewFrame);
    TexturePreview->setObjectName(QStringLiteral("TexturePreview"));
    TexturePreview->setGeometry(QRect(QPoint(2, 2), PreviewSize));
    TexturePreview->setScaledContents(true); // stretched, proportions not kept
    TexturePreview->setAutoFillBackground(true);
    // The label's own background is black, so an empty preview is a black box inside the frame.
    QPalette black = TexturePreview->palette();
    black.setColor(QPalette::Window, Qt::black);
    TexturePreview->setPalette(black);
    // Starts in the empty state, matching m_frameColour's initial value.
    setFrameColour(EmptyFrameColour);
}

void Scene3DPage::createSettingsGroup()
{
    auto* group = new QGroupBox(QStringLiteral("3D Screensaver Settings"), this);
    group->setObjectName(QStringLiteral("settings3DGroup"));
    // The main window's command buttons sit over the page's lower right.
    group->setGeometry(4, 202, 330, 148);

    m_cameraCheck = new QCheckBox(QStringLiteral("Change camera position on spacebar hit"), group);
    m_cameraCheck->setObjectName(QStringLiteral("cameraOnSpacebar"));
    m_cameraCheck->setGeometry(10, 20, 310, 22);
    // The checkbox and both combo boxes write into the document on each change; showSettings
    // blocks their signals while it loads values.
    connect(m_cameraCheck, &QCheckBox::toggled, this, [this](bool on) { document().CameraOnSpacebar = on; });

    const auto label = [group](const char* text, QRect geometry) {
        auto* result = new QLabel(QString::fromLatin1(text), group);
        result->setGeometry(geometry);
        return result;
    };
    label("Screen resolution:", {10, 50, 118, 22});
    m_screenModeList = new QComboBox(group);
    m_screenModeList->setObjectName(QStringLiteral("screenModeList"));
    m_screenModeList->setGeometry(128, 48, 192, 26);
    m_screenModeList->addItems(ScreenModeList());
    connect(m_screenModeList, &QComboBox::currentIndexChanged, this,
            [this](int position) { document().ScreenModeIndex = position; });

    label("Transitions speed:", {10, 82, 118, 22});
    // Accepts 1 to 100000 in steps of 1. Its textEdited comes only from arrow steps, so setText in
    // showSettings needs no blocker.
    m_speedField = new NumberField(1, 100000, 1, group);
    m_speedField->setObjectName(QStringLiteral("transitionSpeed"));
    m_speedField->setGeometry(128, 80, 84, 26);
    connect(m_speedField, &NumberField::textEdited, this,
            [this](const QString& text) { document().TransitionSpeed = text; });
    label("inch per second", {218, 82, 104, 22});

    label("Screensaver scene", {10, 114, 118, 22});
    m_sceneList = new QComboBox(group);
    m_sceneList->setObjectName(QStringLiteral("sceneList"));
    m_sceneList->setGeometry(128, 112, 192, 26);
    m_sceneList->addItems(SceneList());
    // The drop-down lists as many items as there are scenes, so all of them show without
    // scrolling.
    m_sceneList->setMaxVisibleItems(SceneList().size());
    connect(m_sceneList, &QComboBox::currentIndexChanged, this,
            [this](int position) { document().SceneIndex = position; });
}

void Scene3DPage::documentReplaced()
{
    // The preview keeps what it shows.
    showTextures();
    showSettings();
}

void Scene3DPage::showTextures()
{
    // The blocker keeps clear and setCurrentRow from emitting currentRowChanged, so loading
    // neither reloads nor clears the preview.
    const QSignalBlocker blocker(textu);
    textu->clear();
    textu->addItems(document().Textures);
    textu->setCurrentRow(-1);
}

void Scene3DPage::showSettings()
{
    const ProjectDocument& d = document();
    const QSignalBlocker cameraBlocker(m_cameraCheck);
    const QSignalBlocker modeBlocker(m_screenModeList);
    const QSignalBlocker sceneBlocker(m_sceneList);
    m_cameraCheck->setChecked(d.CameraOnSpacebar);
    m_screenModeList->setCurrentIndex(d.ScreenModeIndex);
    // The stored text is shown as it is until an arrow changes it.
    m_speedField->setText(d.TransitionSpeed);
    m_sceneList->setCurrentIndex(d.SceneIndex);
}

int Scene3DPage::selectedPosition() const
{
    // Uses the selected item rather than currentRow, so a current row without a selection counts
    // as none (-1).
    const QList<QListWidgetItem*> selected = textu->selectedItems();
    return selected.isEmpty() ? -1 : textu->row(selected.first());
}

void Scene3DPage::addPictureClick()
{
    const UserDialogs::FileRequest request{QStringLiteral("Add photo or picture"), dialogFilterFrom(PictureFilter()),
                                           {}, {}};
    // A cancelled or empty choice appends nothing, since addPictures only loops over the paths.
    addPictures(storablePaths(this, UserDialogs::instance().chooseOpenFiles(this, request)));
}

void Scene3DPage::addPictures(const QStringList& paths)
{
    // Appending keeps the selection and the preview as they are.
    for (const QString& path : paths) {
        // Document and list are appended together so that list row i stays Textures[i]; duplicates
        // are not checked, so a path can appear twice.
        document().Textures.append(path);
        const QSignalBlocker blocker(textu);
        textu->addItem(path);
    }
}

void Scene3DPage::deletePictureClick()
{
    const int position = selectedPosition();
    // With no selection the position is -1 and nothing is removed; the preview is then cleared
    // only if the list is already empty.
    if (position >= 0 && position < document().Textures.size()) {
        document().Textures.removeAt(position);
        const QSignalBlocker blocker(textu);
        // takeItem detaches the row from the list and delete frees it.
        delete textu->takeItem(position);
        textu->clearSelection();
        // Both calls run under the blocker, so the preview keeps showing the deleted picture
        // unless the list has become empty.
        textu->setCurrentRow(-1);
    }
    if (document().Textures.isEmpty())
        clearPreview();
}

void Scene3DPage::clearPicturesClick()
{
    // The document is cleared first, then the list under a blocker, so no row change reaches the
    // preview handler.
    document().Textures.clear();
    {
        const QSignalBlocker blocker(textu);
        textu->clear();
    }
    clearPreview();
}

void Scene3DPage::moveUpClick()
{
    moveSelected(-1);
}

void Scene3DPage::moveDownClick()
{
    moveSelected(+1);
}

void Scene3DPage::moveSelected(int offset)
{
    // Swaps the selected entry with its neighbour; the moved entry stays selected.
    const int position = selectedPosition();
    const int target = position + offset;
    // Moving up from row 0 gives target -1 and returns; moving down from the last row gives a
    // target equal to the size and returns.
    if (position < 0 || target < 0 || target >= document().Textures.size())
        return;
    document().Textures.swapItemsAt(position, target);
    const QSignalBlocker blocker(textu);
    // Only the two rows' texts are rewritten from the document; the items themselves stay in
    // place.
    textu->item(position)->setText(document().Textures[position]);
    textu->item(target)->setText(document().Textures[target]);
    // Under the blocker, making target current does not reload the preview, which still shows the
    // same entry because that entry is what moved.
    textu->setCurrentRow(target);
}

void Scene3DPage::editPictureClick()
{
    const int position = selectedPosition();
    // Relies on list rows matching Textures for the position to be in range.
    if (document().Textures.isEmpty() || position < 0)
        return;
    const QString& path = document().Textures[position];
    Shell::instance().edit(path, QFileInfo(path).absolutePath());
}

void Scene3DPage::textuSelectionChanged()
{
    const int position = textu->currentRow();
    // Ignores a row outside Textures, such as -1 after the list is cleared.
    if (document().Textures.isEmpty() || position < 0 || position >= document().Textures.size())
        return;
    // The old picture stays until the new one has loaded.
    const QImage picture =
        PictureFormatRegistry::instance().loadForDisplay(document().Textures[position], PreviewSize);
    // The stored copy and the label get the same image, and the frame switches to the showing
    // colour.
    m_previewPicture = picture;
    TexturePreview->setPixmap(QPixmap::fromImage(picture));
    setFrameColour(ShowingFrameColour);
}

void Scene3DPage::clearPreview()
{
    // Resets the stored image, the label and the frame together, so previewPicture() becomes a
    // null image.
    m_previewPicture = QImage();
    TexturePreview->clear();
    setFrameColour(EmptyFrameColour);
}

void Scene3DPage::setFrameColour(const QColor& colour)
{
    // The colour is kept for previewFrameColour() as well as painted into the frame's window role.
    m_frameColour = colour;
    QPalette palette = m_previewFrame->palette();
    palette.setColor(QPalette::Window, colour);
    m_previewFrame->setPalette(palette);
}

} // namespace gd
