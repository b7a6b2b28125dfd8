#include "app/settingsbox.h"

#include "app/linklabel.h"
#include "base/failureguard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace gd {

namespace {

QLabel* placedLabel(const QString& text, QWidget* parent, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->move(at);
    label->adjustSize();
    return label;
}

// The captions end just before the texts at x = 72, whatever the font's width.
QLabel* caption(const QString& text, QWidget* parent, int y)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->adjustSize();
    label->setGeometry(4, y, 64, label->height());
    return label;
}

void place(QWidget* widget, QPoint at)
{
    widget->move(at);
    widget->adjustSize();
}

} // namespace

SettingsBox::SettingsBox(const QString& settingsPath, QWidget* parent)
    : QWidget(parent), m_path(settingsPath)
{
    setObjectName(QStringLiteral("settingsPanel"));
    setFixedSize(PanelSize);

    m_title = new QLabel(QStringLiteral("Screensaver"), this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setGeometry(0, 0, PanelSize.width(), 41);

    auto* about = new QGroupBox(QStringLiteral("About"), this);
    about->setGeometry(17, 36, 299, 106);
    caption(QStringLiteral("Publisher:"), about, 21);
    m_publisher = placedLabel(QStringLiteral("Your or your company name"), about, {72, 21});
    m_webSiteCaption = caption(QStringLiteral("Web-site:"), about, 45);
    m_webSite = new LinkLabel(QStringLiteral("http://"), about);
    m_webSite->setText(QStringLiteral("www.your-web-site.com"));
    place(m_webSite, {72, 45});
    m_emailCaption = caption(QStringLiteral("E-mail:"), about, 72);
    m_email = new LinkLabel(QStringLiteral("mailto:"), about);
    m_email->setText(QStringLiteral("you@your-web-site.com"));
    place(m_email, {72, 72});
    for (QLabel* text : {static_cast<QLabel*>(m_publisher), static_cast<QLabel*>(m_webSite),
                         static_cast<QLabel*>(m_email)})
        text->setFixedWidth(about->width() - 72 - 8);

    auto* settings = new QGroupBox(QStringLiteral("Settings"), this);
    settings->setGeometry(16, 150, 299, 106);
    m_exitOnMouse = new QCheckBox(QStringLiteral("Exit on mouse move and click"), settings);
    m_exitOnKey = new QCheckBox(QStringLiteral("Exit on keypress"), settings);
    m_music = new QCheckBox(QStringLiteral("Enable music"), settings);
    place(m_exitOnMouse, {15, 23});
    place(m_exitOnKey, {15, 49});
    place(m_music, {15, 76});
    for (QCheckBox* box : {m_exitOnMouse, m_exitOnKey, m_music})
        box->setChecked(true);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setGeometry(136, 266, 81, 25);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setGeometry(232, 266, 81, 25);

    connect(m_ok, &QPushButton::clicked, this, [this] { runGuarded("settings OK", [this] { okClicked(); }); });
    connect(m_cancel, &QPushButton::clicked, this, &SettingsBox::finished);
}

bool SettingsBox::load()
{
    SaverSettings settings;
    if (!SaverSettingsFile::read(m_path, settings).ok)
        return false;
    m_publisher->setText(settings.Publisher);
    m_webSite->setText(settings.WebSite);
    m_webSiteCaption->setVisible(!settings.WebSite.isEmpty());
    m_email->setText(settings.EMail);
    m_emailCaption->setVisible(!settings.EMail.isEmpty());
    m_title->setText(settings.Title);
    emit titleLoaded(settings.Title);
    m_exitOnMouse->setChecked(settings.ExitOnMouse);
    m_exitOnKey->setChecked(settings.ExitOnKey);
    m_music->setChecked(settings.MusicEnabled);
    return true;
}

SaverSettings SettingsBox::shownSettings(const QString& kind) const
{
    return {kind,
            m_publisher->text(),
            m_webSite->text(),
            m_email->text(),
            m_title->text(),
            m_exitOnMouse->isChecked(),
            m_exitOnKey->isChecked(),
            m_music->isChecked()};
}

void SettingsBox::okClicked()
{
    // Line 1 is taken from the file as it is now; without the file OK does nothing.
    const auto kind = SaverSettingsFile::readKind(m_path);
    if (!kind)
        return;
    SaverSettingsFile::write(m_path, shownSettings(*kind)); // a failure keeps the box open
    emit finished();
}

} // namespace gd
