#pragma once

#include "editors/documentpage.h"
#include "effects/composition.h"

#include <QList>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace gd {

class EffectsImage;
class NumberField;
class SlideListView;
class ThumbnailCache;
class Tlistform;

// Page 0 of the editor: the slide list with its buttons and preview pane
// (upper half) and the slide show settings (lower half). It binds the
// document's slide show fields: Slides, StretchToScreen, BackgroundColour,
// SlideInterval, EffectDuration, EffectSize and, through the floating effects
// list, SelectedEffects.
//
// What the slide show player takes from the page: register its picture
// surfaces with addSlideSurface() / setMainSlideSurface() (they then follow
// the colour, fit and duration settings, also when a project loads) and
// follow slideIntervalChanged() for the slide timer. The preview pane's
// EffectsImage (slidePreview()) belongs to the page and is never a player's.
class SlideShowPage : public DocumentPage {
    Q_OBJECT
public:
    static constexpr int PreviewDuration = 800; // the pane does not follow EffectDuration
    static constexpr int IntervalMinimum = 80, IntervalMaximum = 100000, IntervalStep = 5;
    static constexpr int DurationMinimum = 0, DurationMaximum = 100000, DurationStep = 10;
    static const QString InitialSummary; // "Best random effects selected"

    explicit SlideShowPage(ProjectDocument& document, QWidget* parent = nullptr);
    ~SlideShowPage() override;

    void documentReplaced() override;

    // The floating effects list, created after the main window. Its check
    // marks take the document's SelectedEffects now and after every load.
    void attachEffectsList(Tlistform* effectsList);

    // A slide show picture surface of the player: it takes the background
    // colour, fit mode and effect duration now and at every change. Not owned.
    void addSlideSurface(EffectsImage* surface);
    // The main window's slide surface (the installed saver plays on it, a
    // preview takes its first picture from it): Add, Delete and Clear load
    // into it, a load gives it EffectSize as its block size; it is also a
    // slide surface as above. Not owned.
    void setMainSlideSurface(EffectsImage* surface);
    // The file whose picture the main surface shows (empty: none); a preview
    // starts on it.
    QString mainSurfacePicture() const;

    // The slide timer's interval for a SlideInterval text: hundredths of a
    // second times 10 ms; nothing for a text that is not a number.
    static std::optional<int> slideTimerInterval(const QString& slideInterval);

    // Plays the transition at this TransitionTable position on the selected
    // slide in the preview pane; nothing when no slide is selected.
    void PreviewEffect(int position);

    // The effects list placed under the "Transition effects:" field and shown
    // (brought forward when it already shows).
    void showEffectsList();
    // Where showEffectsList() puts the list, in screen coordinates.
    QPoint effectsListPosition() const;

    // The commands of the six buttons.
    void addSlideClick();
    void deleteSlideClick();
    void clearSlidesClick();
    void moveUpClick();
    void moveDownClick();
    void editSlideClick();
    // Appends these pictures in order, each as the Add command appends one.
    void appendSlides(const QStringList& paths);

    SlideListView* slideList() const { return m_list; }
    EffectsImage* slidePreview() const { return m_preview; }
    QFrame* previewFrame() const { return m_previewFrame; }
    ThumbnailCache& thumbnails() const { return *m_thumbnails; }
    NumberField* intervalField() const { return m_interval; }
    NumberField* durationField() const { return m_duration; }
    QComboBox* colourBox() const { return m_colour; }
    QCheckBox* stretchBox() const { return m_stretch; }
    QLineEdit* effectsSummary() const { return m_summary; }
    QToolButton* effectsListButton() const { return m_effectsButton; }
    QGroupBox* settingsGroup() const { return m_settings; }
    // Selected row, -1 for none.
    int selectedRow() const;

signals:
    // The slide timer's interval changed (a step of the field or a load), in milliseconds.
    void slideIntervalChanged(int milliseconds);

private:
    void createSlideControls();
    void createSettingsControls();
    NumberField* numberField(const QString& label, int top, const QString& unit, int minimum, int maximum, int step);
    void selectionChanged();
    void showSelectedInPreview();
    void setPreviewFrameShown(bool pictureShown);
    void selectRowQuietly(int row);
    void swapRows(int row, int other);
    void loadIntoMainSurface(const QString& path);
    void clearMainSurface();
    void emptyPreview();

    // The fields' change actions, run by user edits and by loads alike.
    void applyBackgroundColour();
    void applyFitMode();
    void applyEffectDuration();
    void applySlideInterval();
    void applyToSurfaces(const std::function<void(EffectsImage&)>& apply);
    void effectsChecked(const QList<int>& positions);

    ThumbnailCache* m_thumbnails = nullptr;
    SlideListView* m_list = nullptr;
    QList<QPushButton*> m_buttons;
    QFrame* m_previewFrame = nullptr;
    EffectsImage* m_preview = nullptr;
    QGroupBox* m_settings = nullptr;
    NumberField* m_interval = nullptr;
    NumberField* m_duration = nullptr;
    QComboBox* m_colour = nullptr;
    QCheckBox* m_stretch = nullptr;
    QLineEdit* m_summary = nullptr;
    QToolButton* m_effectsButton = nullptr;
    QPointer<Tlistform> m_effectsList;
    QList<QPointer<EffectsImage>> m_surfaces;
    QPointer<EffectsImage> m_mainSurface;
    QString m_mainSurfacePicture; // the file of the main surface's picture
    bool m_quiet = false; // selection changes made by the page itself preview nothing
};

} // namespace gd
