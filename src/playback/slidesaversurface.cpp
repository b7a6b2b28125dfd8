#include "playback/slidesaversurface.h"

#include "effects/effectsimage.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

namespace gd {

namespace {

class FillParent : public QObject {
public:
    FillParent(QWidget& panel) : QObject(&panel), m_panel(panel)
    {
        panel.parentWidget()->installEventFilter(this);
        m_panel.setGeometry(panel.parentWidget()->rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_panel.parentWidget() && event->type() == QEvent::Resize)
            m_panel.setGeometry(m_panel.parentWidget()->rect());
        return false;
    }

private:
    QWidget& m_panel;
};

} // namespace

void keepFillingParent(QWidget& panel)
{
    if (panel.parentWidget())
        new FillParent(panel);
}

SlideSaverSurface::SlideSaverSurface(QWidget& window, QWidget& slidePanel, EffectsImage& surface,
                                     const SaverRunValues& values)
    : m_window(window), m_panel(slidePanel), m_surface(surface), m_values(values)
{
}

SlideSaverSurface::~SlideSaverSurface() = default;

void SlideSaverSurface::prepare()
{
    keepFillingParent(m_panel);
    m_panel.setEnabled(true);
    m_panel.show();
    m_panel.raise();
    m_surface.setEnabled(true);
    m_surface.show();
    m_surface.setToolTip(QString());
}

void SlideSaverSurface::start(const ProjectDocument&)
{
    m_inputWatch = std::make_unique<SaverInputWatch>(m_window, m_values, 2,
                                                     SaverInputWatch::MoveAction::CloseWindow);
    if (m_values.exitOnMouse)
        m_inputWatch->recordMousePosition();
}

} // namespace gd
