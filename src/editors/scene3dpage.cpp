#include "editors/scene3dpage.h"

#include "base/failureguard.h"
#include "base/folders.h"
#include "imaging/pictureformatregistry.h"
#include "platform/shell.h"
#include "platform/userdialogs.h"
#include "project/choicelists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>

namespace gd {

namespace {

// Files the open dialog's picture filter offers: a registered, non-empty extension.
bool offeredByPictureFilter(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    return !suffix.isEmpty() && PictureFormatRegistry::instance().formatForPath(path) != nullptr;
}

QStringList droppedFiles(const QMimeData* mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            files << url.toLocalFile();
    }
    return files;
}

QPushButton* button(const char* caption, const char* name, QWidget* parent, int top)
{
    auto* result = new QPushButton(QString::fromLatin1(caption), parent);
    result->setObjectName(QString::fromLatin1(name));
    result->setGeometry(214, top, 112, 26);
    return result;
}

} // namespace

const QColor Scene3DPage::EmptyFrameColour{0, 0, 0};
const QColor Scene3DPage::ShowingFrameColour{234, 233, 215};

Scene3DPage::Scene3DPage(ProjectDocument& document, QWidget* parent) : DocumentPage(document, parent)
{
    setObjectName(QStringLiteral("scene3DPage"));
    setAcceptDrops(true);
    createTextureGroup();
    createSettingsGroup();
    showTextures();
    showSettings();
}

void Scene3DPage::createTextureGroup()
{
    auto* group = new QGroupBox(QStringLiteral(" Textures/pictures"), this);
    group->setObjectName(QStringLiteral("texturesGroup"));
    group->setGeometry(4, 2, 602, 206);

    textu = new QListWidget(group);
    textu->setObjectName(QStringLiteral("textu"));
    textu->setGeometry(8, 22, 198, 176);
    textu->setSelectionMode(QAbstractItemView::SingleSelection);
    textu->setAcceptDrops(false); // drops go to the page, which filters them
    connect(textu, &QListWidget::currentRowChanged, this,
            [this] { runGuarded("textu selection", [this] { textuSelectionChanged(); }); });

    m_addButton = button("Add picture", "addPictureButton", group, 22);
    m_deleteButton = button("Delete picture", "deletePictureButton", group, 51);
    m_clearButton = button("Clear pictures", "clearPicturesButton", group, 80);
    m_upButton = button("Move up", "moveUpButton", group, 114);
    m_downButton = button("Move down", "moveDownButton", group, 143);
    m_editButton = button("Edit picture", "editPictureButton", group, 172);
    connect(m_addButton, &QPushButton::clicked, this, [this] { runGuarded("Add picture", [this] { addPictureClick(); }); });
    connect(m_deleteButton, &QPushButton::clicked, this,
            [this] { runGuarded("Delete picture", [this] { deletePictureClick(); }); });
    connect(m_clearButton, &QPushButton::clicked, this,
            [this] { runGuarded("Clear pictures", [this] { clearPicturesClick(); }); });
    connect(m_upButton, &QPushButton::clicked, this, [this] { runGuarded("Move up", [this] { moveUpClick(); }); });
    connect(m_downButton, &QPushButton::clicked, this, [this] { runGuarded("Move down", [this] { moveDownClick(); }); });
    connect(m_editButton, &QPushButton::clicked, this,
            [this] { runGuarded("Edit picture", [this] { editPictureClick(); }); });

    auto* previewGroup = new QGroupBox(QStringLiteral(" Texture preview"), group);
    previewGroup->setObjectName(QStringLiteral("texturePreviewGroup"));
    previewGroup->setGeometry(334, 8, 262, 192);
    m_previewFrame = new QWidget(previewGroup);
    m_previewFrame->setObjectName(QStringLiteral("texturePreviewFrame"));
    m_previewFrame->setGeometry(5, 20, PreviewSize.width() + 4, PreviewSize.height() + 4);
    m_previewFrame->setAutoFillBackground(true);
    TexturePreview = new QLabel(m_previewFrame);
    TexturePreview->setObjectName(QStringLiteral("TexturePreview"));
    TexturePreview->setGeometry(QRect(QPoint(2, 2), PreviewSize));
    TexturePreview->setScaledContents(true); // stretched, proportions not kept
    TexturePreview->setAutoFillBackground(true);
    QPalette black = TexturePreview->palette();
    black.setColor(QPalette::Window, Qt::black);
    TexturePreview->setPalette(black);
    setFrameColour(EmptyFrameColour);
}

void Scene3DPage::createSettingsGroup()
{
    auto* group = new QGroupBox(QStringLiteral("3D Screensaver Settings"), this);
    group->setObjectName(QStringLiteral("settings3DGroup"));
    group->setGeometry(4, 214, 602, 152);

    m_cameraCheck = new QCheckBox(QStringLiteral("Change camera position on spacebar hit"), group);
    m_cameraCheck->setObjectName(QStringLiteral("cameraOnSpacebar"));
    m_cameraCheck->setGeometry(12, 22, 330, 22);
    connect(m_cameraCheck, &QCheckBox::toggled, this, [this](bool on) { document().CameraOnSpacebar = on; });

    const auto label = [group](const char* text, QRect geometry) {
        auto* result = new QLabel(QString::fromLatin1(text), group);
        result->setGeometry(geometry);
        return result;
    };
    label("Screen resolution:", {12, 54, 130, 22});
    m_screenModeList = new QComboBox(group);
    m_screenModeList->setObjectName(QStringLiteral("screenModeList"));
    m_screenModeList->setGeometry(146, 52, 230, 26);
    m_screenModeList->addItems(ScreenModeList());
    connect(m_screenModeList, &QComboBox::currentIndexChanged, this,
            [this](int position) { document().ScreenModeIndex = position; });

    label("Transitions speed:", {12, 86, 130, 22});
    m_speedField = new QSpinBox(group);
    m_speedField->setObjectName(QStringLiteral("transitionSpeed"));
    m_speedField->setGeometry(146, 84, 96, 26);
    m_speedField->setRange(1, 100000);
    m_speedField->setSingleStep(1);
    m_speedField->findChild<QLineEdit*>()->setReadOnly(true); // only the arrows change it
    connect(m_speedField, &QSpinBox::valueChanged, this,
            [this](int value) { document().TransitionSpeed = QString::number(value); });
    label("inch per second", {250, 86, 130, 22});

    label("Screensaver scene", {12, 118, 130, 22});
    m_sceneList = new QComboBox(group);
    m_sceneList->setObjectName(QStringLiteral("sceneList"));
    m_sceneList->setGeometry(146, 116, 230, 26);
    m_sceneList->addItems(SceneList());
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
    const QSignalBlocker speedBlocker(m_speedField);
    const QSignalBlocker sceneBlocker(m_sceneList);
    m_cameraCheck->setChecked(d.CameraOnSpacebar);
    m_screenModeList->setCurrentIndex(d.ScreenModeIndex);
    // The stored text stays as it is until an arrow changes it.
    bool isNumber = false;
    const int speed = d.TransitionSpeed.trimmed().toInt(&isNumber);
    m_speedField->setValue(isNumber ? speed : m_speedField->minimum());
    m_sceneList->setCurrentIndex(d.SceneIndex);
}

int Scene3DPage::selectedPosition() const
{
    const QList<QListWidgetItem*> selected = textu->selectedItems();
    return selected.isEmpty() ? -1 : textu->row(selected.first());
}

void Scene3DPage::addPictureClick()
{
    const UserDialogs::FileRequest request{QStringLiteral("Add photo or picture"), dialogFilterFrom(PictureFilter()), {}, {}};
    addPictures(UserDialogs::instance().chooseOpenFiles(this, request));
}

void Scene3DPage::addPictures(const QStringList& paths)
{
    // Appending keeps the selection and the preview as they are.
    for (const QString& path : paths) {
        if (!offeredByPictureFilter(path))
            continue;
        document().Textures.append(path);
        const QSignalBlocker blocker(textu);
        textu->addItem(path);
    }
}

void Scene3DPage::deletePictureClick()
{
    const int position = selectedPosition();
    if (position >= 0 && position < document().Textures.size()) {
        document().Textures.removeAt(position);
        const QSignalBlocker blocker(textu);
        delete textu->takeItem(position);
        textu->clearSelection();
        textu->setCurrentRow(-1);
    }
    if (document().Textures.isEmpty())
        clearPreview();
}

void Scene3DPage::clearPicturesClick()
{
    document().Textures.clear();
    {
        const QSignalBlocker blocker(textu);
        textu->clear();
    }
    clearPreview();
}

void Scene3DPage::moveUpClick()
{
    const int position = selectedPosition();
    if (position <= 0)
        return;
    document().Textures.swapItemsAt(position, position - 1);
    const QSignalBlocker blocker(textu);
    textu->item(position)->setText(document().Textures[position]);
    textu->item(position - 1)->setText(document().Textures[position - 1]);
    textu->setCurrentRow(position - 1);
}

void Scene3DPage::moveDownClick()
{
    const int position = selectedPosition();
    if (position < 0 || position + 1 >= document().Textures.size())
        return;
    document().Textures.swapItemsAt(position, position + 1);
    const QSignalBlocker blocker(textu);
    textu->item(position)->setText(document().Textures[position]);
    textu->item(position + 1)->setText(document().Textures[position + 1]);
    textu->setCurrentRow(position + 1);
}

void Scene3DPage::editPictureClick()
{
    const int position = selectedPosition();
    if (document().Textures.isEmpty() || position < 0)
        return;
    const QString& path = document().Textures[position];
    Shell::instance().edit(path, QFileInfo(path).absolutePath());
}

void Scene3DPage::textuSelectionChanged()
{
    const int position = textu->currentRow();
    if (document().Textures.isEmpty() || position < 0 || position >= document().Textures.size())
        return;
    // The old picture stays until the new one has loaded.
    const QImage picture =
        PictureFormatRegistry::instance().loadForDisplay(document().Textures[position], PreviewSize);
    m_previewPicture = picture;
    TexturePreview->setPixmap(QPixmap::fromImage(picture));
    setFrameColour(ShowingFrameColour);
}

void Scene3DPage::clearPreview()
{
    m_previewPicture = QImage();
    TexturePreview->clear();
    setFrameColour(EmptyFrameColour);
}

void Scene3DPage::setFrameColour(const QColor& colour)
{
    m_frameColour = colour;
    QPalette palette = m_previewFrame->palette();
    palette.setColor(QPalette::Window, colour);
    m_previewFrame->setPalette(palette);
}

void Scene3DPage::dragEnterEvent(QDragEnterEvent* event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (std::any_of(files.cbegin(), files.cend(), offeredByPictureFilter))
        event->acceptProposedAction();
}

void Scene3DPage::dropEvent(QDropEvent* event)
{
    runGuarded("texture drop", [&] { addPictures(droppedFiles(event->mimeData())); });
    event->acceptProposedAction();
}

} // namespace gd
