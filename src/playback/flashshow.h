#pragma once

#include "playback/show.h"

#include <QPointer>

namespace gd {

class FlashPlayer;

// The Flash show: the project's movie in a Flash player on the primary
// monitor's part of the stage (black on the others), with the project's loop,
// menu and quality. The player is made the first time the show is prepared
// and kept (the web engine starts slowly). Without the Flash backend the
// stage says so in plain text and the show cannot play.
class FlashShow final : public Show {
public:
    FlashShow();
    ~FlashShow() override;

    SaverKind kind() const override { return SaverKind::FlashMovie; }
    bool prepare(const ShowStage& stage, QStringList* refusal = nullptr) override;
    void start(const ProjectDocument& document) override;
    void stop() override;

    FlashPlayer* player() const { return m_player; }

private:
    void createPlayer(QStringList* refusal);
    void fitPlayer();

    ShowStage m_stage;
    QPointer<QWidget> m_followed;
    FlashPlayer* m_player = nullptr;
    bool m_playerFailed = false;
};

} // namespace gd
