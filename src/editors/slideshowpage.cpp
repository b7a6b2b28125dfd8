/*
 * The slide show page keeps the document's slide list and slide-show settings in step with its
 * widgets, and pushes the settings to each registered EffectsImage surface. Field edits write the
 * document and then run the matching apply function. documentReplaced copies the document into the
 * widgets under blockers, then runs all the apply functions as an edit would. Slide edits change
 * Slides and the list row by row together. They also drive the main surface, which gets the first
 * slide added to an empty list and is cleared when the list empties. Selecting a slide loads it
 * into the preview.
 */
#include "editors/slideshowpage.h"

#include "base/failureguard.h"
#include "base/numbers.h"
#include "editors/effectslistwindow.h"
#include "editors/filedrops.h"
#include "editors/numberfield.h"
#include "editors/slidelistview.h"
#include "editors/thumbnailcache.h"
#include "effects/colornames.h"
#include "effects/effectsimage.h"
#include "imaging/pictureformatregistry.h"
#include "platform/shell.h"
#include "platform/userdialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace gd {

namespace {

// The preview pane's frame: black while empty, the window colour with a picture.
const QColor kEmptyFrame = Qt::black;
const QColor kShownFrame{234, 233, 215};

// Geometry within the page, as designed. The settings group and the
// "Transition effects:" field sit where the effects list's placement rule
// expects them.
constexpr QRect kSlidesGroup{8, 2, 300, 198};
// The buttons stack down from (316, 14) on a 31 px pitch, so the sixth starts at 14 + 5 × 31 =
// 169.
constexpr int kButtonsLeft = 316, kButtonsTop = 14, kButtonWidth = 100, kButtonHeight = 26, kButtonPitch = 31;
constexpr QRect kPreviewGroup{424, 2, 178, 198};
constexpr QRect kSettingsGroup{8, 205, 326, 144};
constexpr int kLabelLeft = 8, kFieldLeft = 103, kFieldHeight = 21;
// The field rows sit about 25 px apart inside the settings group.
constexpr int kIntervalTop = 20, kDurationTop = 45, kColourTop = 70, kEffectsTop = 96, kStretchTop = 121;

QIcon swatch(const QString& name)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const auto colour = StringToColor(name);
    painter.setPen(QColor(110, 110, 110));
    // A name StringToColor can parse gets a filled box; clNone, in any letter case, and unparsable
    // names get the crossed-out box.
    if (colour && name.compare(QLatin1String("clNone"), Qt::CaseInsensitive) != 0) {
        painter.setBrush(*colour);
        // With a pen, drawRect covers one pixel more each way, so 15 by 11 fills the 16 by 12
        // pixmap.
        painter.drawRect(0, 0, 15, 11);
    } else {
        // "no colour": an empty box crossed out
        painter.setBrush(Qt::white);
        painter.drawRect(0, 0, 15, 11);
        painter.drawLine(0, 11, 15, 0);
    }
    return QIcon(pixmap);
}

QLabel* fieldLabel(const QString& text, int top, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The designed field column leaves the labels little room: a compact font keeps them whole.
    QFont compact = label->font();
    // For example, a 9 point font becomes 7.65 points.
    compact.setPointSizeF(compact.pointSizeF() * 0.85);
    label->setFont(compact);
    // Starts 2 px left of the label column and reaches to the field column.
    label->setGeometry(kLabelLeft - 2, top, kFieldLeft - kLabelLeft, kFieldHeight);
    return label;
}

} // namespace

const QString SlideShowPage::InitialSummary = QStringLiteral("Best random effects selected");

SlideShowPage::SlideShowPage(ProjectDocument& document, QWidget* parent) : DocumentPage(document, parent)
{
    setObjectName(QStringLiteral("slideShowPage"));
    // The cache is created before the list, which takes it by reference.
    m_thumbnails = new ThumbnailCache(PictureFormatRegistry::instance(), this);
    createSlideControls();
    createSettingsControls();
    // Fills the widgets from the document and applies the settings; no surface is registered yet,
    // and nothing outside can be connected to slideIntervalChanged yet.
    documentReplaced();
}

SlideShowPage::~SlideShowPage() = default;

void SlideShowPage::createSlideControls()
{
    auto* slidesGroup = new QGroupBox(QStringLiteral(" Slides/photos"), this);
    slidesGroup->setGeometry(kSlidesGroup);
    m_list = new SlideListView(*m_thumbnails, PictureFormatRegistry::instance(), slidesGroup);
    auto* slidesLayout = new QVBoxLayout(slidesGroup);
    slidesLayout->setContentsMargins(4, 4, 4, 4);
    slidesLayout->addWidget(m_list);
    // itemSelectionChanged drives the preview; selection changes made under a QSignalBlocker do
    // not reach it.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    connect(m_list, &SlideListView::picturesDropped, this,
            [this](const QStringList& paths) { runGuarded("slide drop", [&] { appendSlides(paths); }); });

    const struct {
        const char* caption;
        const char* name;
        QStyle::StandardPixmap picture;
        void (SlideShowPage::*command)();
    } buttons[] = {
        {"Add slide", "addSlideButton", QStyle::SP_FileDialogNewFolder, &SlideShowPage::addSlideClick},
        {"Delete slide", "deleteSlideButton", QStyle::SP_TrashIcon, &SlideShowPage::deleteSlideClick},
        {"Clear slides", "clearSlidesButton", QStyle::SP_DialogResetButton, &SlideShowPage::clearSlidesClick},
        {"Move up", "moveUpButton", QStyle::SP_ArrowUp, &SlideShowPage::moveUpClick},
        {"Move down", "moveDownButton", QStyle::SP_ArrowDown, &SlideShowPage::moveDownClick},
        {"Edit slide", "editSlideButton", QStyle::SP_FileDialogDetailedView, &SlideShowPage::editSlideClick},
    };
    int top = kButtonsTop;
    for (const auto& place : buttons) {
        auto* button = new QPushButton(style()->standardIcon(place.picture), QString::fromLatin1(place.caption), this);
        button->setObjectName(QString::fromLatin1(place.name));
        button->setGeometry(kButtonsLeft, top, kButtonWidth, kButtonHeight);
        button->setFocusPolicy(Qt::TabFocus);
        // Copied out so the lambda captures the member pointer by value and outlives the local
        // array.
        const auto command = place.command;
        connect(button, &QPushButton::clicked, this,
                [this, command, name = place.caption] { runGuarded(name, [&] { (this->*command)(); }); });
        m_buttons << button;
        top += kButtonPitch;
    }

    auto* previewGroup = new QGroupBox(QStringLiteral(" Slide preview"), this);
    previewGroup->setGeometry(kPreviewGroup);
    m_previewFrame = new QFrame(previewGroup);
    m_previewFrame->setObjectName(QStringLiteral("slidePreviewFrame"));
    m_previewFrame->setAutoFillBackground(true);
    auto* groupLayout = new QVBoxLayout(previewGroup);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    groupLayout->addWidget(m_previewFrame);
    m_preview = new EffectsImage(m_previewFrame);
    m_preview->setObjectName(QStringLiteral("SlidePreview"));
    m_preview->setFitMode(FitMode::Stretch);
    m_preview->setBackgroundColor(Qt::black);
    m_preview->setDuration(PreviewDuration);
    m_preview->setSelectionPosition(-1); // the first preview plays position 0
    auto* frameLayout = new QVBoxLayout(m_previewFrame);
    frameLayout->setContentsMargins(3, 3, 3, 3);
    frameLayout->addWidget(m_preview);
    // The frame starts in the empty colour; a loaded slide switches it.
    setPreviewFrameShown(false);
}

void SlideShowPage::createSettingsControls()
{
    m_settings = new QGroupBox(QStringLiteral("SlideShow Settings"), this);
    m_settings->setObjectName(QStringLiteral("slideShowSettings"));
    m_settings->setGeometry(kSettingsGroup);

    m_interval = numberField(QStringLiteral("Slide interval time:"), kIntervalTop, QStringLiteral("1/100 s"),
                             IntervalMinimum, IntervalMaximum, IntervalStep);
    m_interval->setObjectName(QStringLiteral("Edit1"));
    // Each arrow step stores the text and then emits the new interval in milliseconds.
    connect(m_interval, &NumberField::textEdited, this, [this](const QString& text) {
        document().SlideInterval = text;
        runGuarded("slide interval", [this] { applySlideInterval(); });
    });

    m_duration = numberField(QStringLiteral("Effect duration:"), kDurationTop, QStringLiteral("ms"), DurationMinimum,
                             DurationMaximum, DurationStep);
    m_duration->setObjectName(QStringLiteral("SeSkinEdit1"));
    connect(m_duration, &NumberField::textEdited, this, [this](const QString& text) {
        if (text.isEmpty())
            return; // an empty duration is ignored
        document().EffectDuration = text;
        runGuarded("effect duration", [this] { applyEffectDuration(); });
    });

    fieldLabel(QStringLiteral("Background color:"), kColourTop, m_settings);
    m_colour = new QComboBox(m_settings);
    m_colour->setObjectName(QStringLiteral("bsSkinColorComboBox1"));
    // Editable with NoInsert, so typed text is stored in the document but never added as an item.
    m_colour->setEditable(true);
    m_colour->setInsertPolicy(QComboBox::NoInsert);
    m_colour->setMaxVisibleItems(16);
    m_colour->setGeometry(kFieldLeft, kColourTop, 170, kFieldHeight + 1);
    for (const QString& name : ColorNames())
        m_colour->addItem(swatch(name), name);
    // editTextChanged fires both on typing and on picking an item, so either stores the text and
    // recolours the surfaces.
    connect(m_colour, &QComboBox::editTextChanged, this, [this](const QString& text) {
        document().BackgroundColour = text;
        runGuarded("background colour", [this] { applyBackgroundColour(); });
    });

    fieldLabel(QStringLiteral("Transition effects:"), kEffectsTop, m_settings);
    m_summary = new QLineEdit(InitialSummary, m_settings);
    m_summary->setObjectName(QStringLiteral("EffectsSummary"));
    m_summary->setReadOnly(true);
    m_summary->setGeometry(kFieldLeft, kEffectsTop, 215, kFieldHeight);
    m_effectsButton = new QToolButton(m_summary);
    m_effectsButton->setObjectName(QStringLiteral("effectsListButton"));
    m_effectsButton->setArrowType(Qt::DownArrow);
    m_effectsButton->setToolTip(QStringLiteral("Choose the transition effects"));
    m_effectsButton->setCursor(Qt::ArrowCursor);
    // The arrow button sits inside the line edit's right end, at x = 215 − 21 + 1 = 195 with a 19
    // px square.
    m_effectsButton->setGeometry(m_summary->width() - kFieldHeight + 1, 1, kFieldHeight - 2, kFieldHeight - 2);
    // The right text margin keeps the summary from running under the button.
    m_summary->setTextMargins(0, 0, kFieldHeight - 2, 0);
    connect(m_effectsButton, &QToolButton::clicked, this, [this] { runGuarded("effects list", [this] { showEffectsList(); }); });

    m_stretch = new QCheckBox(QStringLiteral("Stretch fit screen"), m_settings);
    m_stretch->setObjectName(QStringLiteral("bsSkinCheckRadioBox1"));
    m_stretch->setGeometry(kLabelLeft, kStretchTop, 200, kFieldHeight);
    // clicked fires only on user clicks, not on the setChecked in documentReplaced, so loading
    // needs no blocker here.
    connect(m_stretch, &QCheckBox::clicked, this, [this](bool checked) {
        document().StretchToScreen = checked;
        runGuarded("stretch", [this] { applyFitMode(); });
    });
}

NumberField* SlideShowPage::numberField(const QString& label, int top, const QString& unit, int minimum,
                                        int maximum, int step)
{
    // Label, field and unit share one row at top; the unit starts 6 px after the 90 px field.
    fieldLabel(label, top, m_settings);
    auto* field = new NumberField(minimum, maximum, step, m_settings);
    field->setGeometry(kFieldLeft, top, 90, kFieldHeight);
    auto* unitLabel = new QLabel(unit, m_settings);
    unitLabel->setGeometry(kFieldLeft + 96, top, 80, kFieldHeight);
    return field;
}

void SlideShowPage::documentReplaced()
{
    {
        // Loading replaces the list but not the preview.
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        m_list->addItems(document().Slides);
        m_list->setCurrentRow(-1);
    }
    // setText emits no textEdited, so these fields need no blocker.
    m_interval->setText(document().SlideInterval);
    m_duration->setText(document().EffectDuration);
    {
        // A listed name also becomes the list's current entry, so the drop-down opens on it.
        const QSignalBlocker quiet(m_colour);
        // MatchFixedString compares case-insensitively, so a stored name written in another letter
        // case still finds its item.
        const int listed = m_colour->findText(document().BackgroundColour, Qt::MatchFixedString);
        if (listed >= 0)
            m_colour->setCurrentIndex(listed);
        // The edit text is set to the stored text as it is, even when no item matched.
        m_colour->setEditText(document().BackgroundColour);
    }
    m_stretch->setChecked(document().StretchToScreen);
    // The summary keeps its text: only actions in the effects list change it.
    if (m_effectsList)
        m_effectsList->setCheckedPositions(document().SelectedEffects);

    // Each field's change action, as a user's edit would run it.
    runGuarded("fit mode", [this] { applyFitMode(); });
    runGuarded("background colour", [this] { applyBackgroundColour(); });
    runGuarded("effect duration", [this] { applyEffectDuration(); });
    runGuarded("slide interval", [this] { applySlideInterval(); });
    // EffectSize has no widget on this page; a parsable value sets the main surface's grain size
    // when one is set.
    runGuarded("effect size", [this] {
        if (const auto size = parseInteger(document().EffectSize); size && m_mainSurface)
            m_mainSurface->setGrainSize(*size);
    });
}

void SlideShowPage::attachEffectsList(Tlistform* effectsList)
{
    // Drops every connection from the previous list to this page, so an old list can no longer
    // change the document.
    if (m_effectsList)
        disconnect(m_effectsList, nullptr, this, nullptr);
    m_effectsList = effectsList;
    if (!effectsList)
        return;
    // The new list is shown the document's checked effects before checksChanged is connected, so a
    // direct signal sent while doing so is not received.
    effectsList->setCheckedPositions(document().SelectedEffects);
    connect(effectsList, &Tlistform::checksChanged, this, &SlideShowPage::effectsChecked);
    connect(effectsList, &Tlistform::effectClicked, this,
            [this](int position) { runGuarded("effect preview", [&] { PreviewEffect(position); }); });
}

void SlideShowPage::effectsChecked(const QList<int>& positions)
{
    document().SelectedEffects = positions;
    // For example, three checked positions show "3 random effects selected"; InitialSummary stays
    // until the first report.
    m_summary->setText(QString::number(positions.size()) + QStringLiteral(" random effects selected"));
}

void SlideShowPage::addSlideSurface(EffectsImage* surface)
{
    // Null and already-registered surfaces are ignored, so each surface is configured once.
    if (!surface || m_surfaces.contains(surface))
        return;
    m_surfaces << surface;
    // A new surface gets the current fit, colour and duration; the slide interval is not a surface
    // setting.
    runGuarded("slide surface", [&] {
        applyFitMode();
        applyBackgroundColour();
        applyEffectDuration();
    });
}

void SlideShowPage::setMainSlideSurface(EffectsImage* surface)
{
    m_mainSurface = surface;
    // The main surface is registered like any other surface, then also gets the grain size.
    addSlideSurface(surface);
    if (const auto size = parseInteger(document().EffectSize); size && surface)
        surface->setGrainSize(*size);
}

std::optional<int> SlideShowPage::slideTimerInterval(const QString& slideInterval)
{
    const auto hundredths = parseInteger(slideInterval);
    if (!hundredths)
        return std::nullopt;
    // Converts hundredths of a second to milliseconds in 64 bits: "250" gives 2500. Negative
    // results clamp to 0 and large ones to the int maximum.
    return int(std::clamp<qint64>(qint64(*hundredths) * 10, 0, std::numeric_limits<int>::max()));
}

void SlideShowPage::applyToSurfaces(const std::function<void(EffectsImage&)>& apply)
{
    // QPointer entries become null when their surface is destroyed; these are skipped, not
    // removed.
    for (const QPointer<EffectsImage>& surface : std::as_const(m_surfaces))
        if (surface)
            apply(*surface);
}

void SlideShowPage::applyBackgroundColour()
{
    // A text that is no colour is kept in the document but changes no surface.
    const auto colour = StringToColor(document().BackgroundColour);
    if (!colour)
        return;
    applyToSurfaces([&](EffectsImage& surface) { surface.setBackgroundColor(*colour); });
}

void SlideShowPage::applyFitMode()
{
    const FitMode mode = document().StretchToScreen ? FitMode::Stretch : FitMode::Centre;
    applyToSurfaces([&](EffectsImage& surface) { surface.setFitMode(mode); });
}

void SlideShowPage::applyEffectDuration()
{
    // An empty or non-numeric duration such as "abc" stays in the document but leaves the
    // surfaces' durations unchanged.
    if (document().EffectDuration.isEmpty())
        return;
    const auto duration = parseInteger(document().EffectDuration);
    if (!duration)
        return;
    applyToSurfaces([&](EffectsImage& surface) { surface.setDuration(*duration); });
}

void SlideShowPage::applySlideInterval()
{
    // Emitted only for a parsable interval.
    if (const auto interval = slideTimerInterval(document().SlideInterval))
        emit slideIntervalChanged(*interval);
}

int SlideShowPage::selectedRow() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

void SlideShowPage::selectRowQuietly(int row)
{
    const QSignalBlocker quiet(m_list);
    if (row < 0) {
        m_list->clearSelection();
        m_list->setCurrentRow(-1);
    } else {
        // ClearAndSelect makes the row current and the only selected row, which selectedRow reads.
        m_list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
    m_list->viewport()->update();
}

void SlideShowPage::selectionChanged()
{
    // m_quiet, an empty list or no selection skip the preview.
    if (m_quiet || document().Slides.isEmpty() || selectedRow() < 0)
        return;
    runGuarded("slide preview", [this] { showSelectedInPreview(); });
}

void SlideShowPage::showSelectedInPreview()
{
    const int row = selectedRow();
    if (row < 0 || row >= document().Slides.size())
        return;
    // The preview is cleared first, so a path that is not a file leaves it empty, with the frame
    // colour unchanged.
    m_preview->clearPicture();
    const QString path = document().Slides.at(row);
    // Directories and devices are no pictures; reading one could block.
    if (!QFileInfo(path).isFile())
        return;
    m_preview->loadFromFile(path); // a failure leaves the preview empty and the frame as it was
    setPreviewFrameShown(true);
}

void SlideShowPage::PreviewEffect(int position)
{
    if (document().Slides.isEmpty() || selectedRow() < 0)
        return;
    // The clicked position is passed one lower, as the constructor's -1 is; the selected slide is
    // then reloaded into the preview.
    m_preview->setSelectionPosition(position - 1);
    showSelectedInPreview();
}

void SlideShowPage::setPreviewFrameShown(bool pictureShown)
{
    QPalette palette = m_previewFrame->palette();
    palette.setColor(QPalette::Window, pictureShown ? kShownFrame : kEmptyFrame);
    m_previewFrame->setPalette(palette);
}

void SlideShowPage::emptyPreview()
{
    m_preview->clearPicture();
    setPreviewFrameShown(false);
}

void SlideShowPage::loadIntoMainSurface(const QString& path)
{
    // Paths that are not files are refused, as in the preview; m_mainSurfacePicture is set only
    // after the load call.
    if (!m_mainSurface || !QFileInfo(path).isFile())
        return;
    m_mainSurface->loadFromFile(path);
    m_mainSurfacePicture = path;
}

QString SlideShowPage::mainSurfacePicture() const
{
    // The remembered path is returned only while the surface reports a picture, so an empty
    // surface yields an empty string.
    return m_mainSurface && m_mainSurface->hasPicture() ? m_mainSurfacePicture : QString();
}

void SlideShowPage::clearMainSurface()
{
    if (!m_mainSurface)
        return;
    // hidden and shown again around the change, so no transition plays
    const bool shown = m_mainSurface->isVisible();
    if (shown)
        m_mainSurface->hide();
    m_mainSurface->clearPicture();
    m_mainSurfacePicture.clear();
    if (shown)
        m_mainSurface->show();
}

void SlideShowPage::addSlideClick()
{
    const QStringList paths = UserDialogs::instance().chooseOpenFiles(
        this, {QString(), dialogFilterFrom(PictureFilter()), QString(), QString()});
    appendSlides(storablePaths(this, paths));
}

void SlideShowPage::appendSlides(const QStringList& paths)
{
    // Appended without changing the selection.
    const QSignalBlocker quiet(m_list);
    for (const QString& path : paths) {
        // Empty paths are skipped, so Slides and the list keep one row per slide.
        if (path.isEmpty())
            continue;
        document().Slides.append(path);
        m_list->addItem(path);
        // The first slide of an empty list becomes the main surface's picture;
        // a picture that cannot be read does not stop the other additions.
        if (document().Slides.size() == 1)
            runGuarded("first slide", [&] { loadIntoMainSurface(path); });
    }
}

void SlideShowPage::deleteSlideClick()
{
    const int row = selectedRow();
    if (row >= 0 && row < document().Slides.size()) {
        document().Slides.removeAt(row);
        const QSignalBlocker quiet(m_list);
        delete m_list->takeItem(row);
    }
    // The selection is cleared even when nothing was deleted.
    selectRowQuietly(-1);
    // When one slide remains, for example after deleting one of two, it is loaded into the main
    // surface again.
    if (document().Slides.size() == 1)
        loadIntoMainSurface(document().Slides.first());
    // Only the last deletion empties the main surface and the preview; otherwise the preview keeps
    // the deleted slide.
    if (document().Slides.isEmpty()) {
        clearMainSurface();
        emptyPreview();
    }
}

void SlideShowPage::clearSlidesClick()
{
    document().Slides.clear();
    {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
    }
    emptyPreview();
    clearMainSurface();
}

void SlideShowPage::swapRows(int row, int other)
{
    // The list shows the document; a row it has no slide for is not moved.
    const int count = int(document().Slides.size());
    // Also refuses when the list's row count differs from Slides, leaving a list that is out of
    // step untouched.
    if (row < 0 || other < 0 || row >= count || other >= count || m_list->count() != count)
        return;
    document().Slides.swapItemsAt(row, other);
    m_list->item(row)->setText(document().Slides.at(row));
    m_list->item(other)->setText(document().Slides.at(other));
    selectRowQuietly(other); // the moved entry stays selected; the preview stays
}

void SlideShowPage::moveUpClick()
{
    const int row = selectedRow();
    if (row > 0)
        swapRows(row, row - 1);
}

void SlideShowPage::moveDownClick()
{
    const int row = selectedRow();
    // Moving down needs a row below: with 5 slides, only rows 0 to 3 move.
    if (row >= 0 && row < document().Slides.size() - 1)
        swapRows(row, row + 1);
}

void SlideShowPage::editSlideClick()
{
    const int row = selectedRow();
    if (row < 0 || row >= document().Slides.size())
        return;
    const QString path = document().Slides.at(row);
    // The desktop opens the file by its full path; the folder is the working folder.
    Shell::instance().edit(path, QFileInfo(path).absolutePath());
}

QPoint SlideShowPage::effectsListPosition() const
{
    const QWidget* mainWindow = window();
    const QPoint field = m_summary->mapTo(mainWindow, QPoint(0, 0));
    // Places the effects list 8 px right of the summary field and 30 px below its bottom edge,
    // from the main window's position plus the field's offset within it.
    return {mainWindow->x() + field.x() + 8, mainWindow->y() + field.y() + m_summary->height() + 30};
}

void SlideShowPage::showEffectsList()
{
    if (!m_effectsList)
        return;
    m_effectsList->move(effectsListPosition());
    // kept above the main window by window managers
    if (QWindow* list = m_effectsList->windowHandle(); list && window()->windowHandle())
        list->setTransientParent(window()->windowHandle());
    // Showing, raising and activating also bring an already open list to the front with focus.
    m_effectsList->show();
    m_effectsList->raise();
    m_effectsList->activateWindow();
}

} // namespace gd
