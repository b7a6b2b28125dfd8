#pragma once

#include "playback/show.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace gd {

class EffectsImage;
class SlideShowPlayer;

// The slide show: the process's one slide player (its timer and index are
// the main window's) drawing into one surface per monitor inside the stage,
// the same slide on each, fitted to that monitor. It starts on a picture
// decoded for those surfaces: the one firstPicture names (the editor's
// current picture), else the first slide.
class SlideShow final : public Show {
public:
    // quietSurface (optional): a surface of the player's that draws nothing
    // while the show plays (the editor's hidden one).
    SlideShow(SlideShowPlayer& player, EffectsImage* quietSurface = nullptr,
              std::function<QString()> firstPicture = {});
    ~SlideShow() override;

    SaverKind kind() const override { return SaverKind::SlideShow; }
    bool prepare(const ShowStage& stage, QStringList* refusal = nullptr) override;
    void start(const ProjectDocument& document) override;
    void stop() override;

    // The surfaces played on, the primary monitor's first.
    QList<EffectsImage*> surfaces() const;
    SlideShowPlayer& player() const { return m_player; }

private:
    void placeSurfaces();

    SlideShowPlayer& m_player;
    EffectsImage* m_quietSurface;
    std::function<QString()> m_firstPicture;
    ShowStage m_stage;
    QPointer<QWidget> m_followed; // the surface whose resizes place ours
    QList<QPointer<EffectsImage>> m_surfaces;
};

} // namespace gd
