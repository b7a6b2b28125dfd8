/*
 * Builds the installed saver's settings panel with fixed geometry and ties it to the settings file
 * at the given path. load() fills the labels and check boxes from the file and emits titleLoaded.
 * OK rereads the file's kind line, writes the shown values back with it and emits finished. Cancel
 * and Escape emit finished without writing. Until load() succeeds, the panel shows placeholder
 * texts and has all three boxes checked.
 */
#include "app/settingsbox.h"

#include "app/linklabel.h"
#include "base/failureguard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace gd {

namespace {

// The label is moved first and then sized to its text, so its top-left corner stays at the given
// point.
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
    // The label keeps the height adjustSize gave it but gets a fixed width of 64 from x = 4, so it
    // ends at 68, four pixels before the texts.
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
    // The title and the publisher are the author's text, never markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setGeometry(0, 0, PanelSize.width(), 41);

    // Three rows at one pitch, below the group's frame line (the designed
    // offsets put the first row on the frame in this style).
    auto* about = new QGroupBox(QStringLiteral("About"), this);
    about->setGeometry(17, 36, 299, 106);
    constexpr int kRows[] = {26, 49, 72};
    // 299 - 72 - 8 = 219 pixels: the texts run from x = 72 to eight pixels short of the group's
    // right edge and grow no wider than this.
    const int textWidth = about->width() - 72 - 8;
    caption(QStringLiteral("Publisher:"), about, kRows[0]);
    m_publisher = placedLabel(QStringLiteral("Your or your company name"), about, {72, kRows[0]});
    m_publisher->setTextFormat(Qt::PlainText);
    m_publisher->setFixedWidth(textWidth);
    m_webSiteCaption = caption(QStringLiteral("Web-site:"), about, kRows[1]);
    m_webSite = new LinkLabel(QStringLiteral("http://"), about);
    m_webSite->move(72, kRows[1]);
    m_webSite->setMaximumWidth(textWidth);
    m_webSite->setLinkText(QStringLiteral("www.your-web-site.com"));
    m_emailCaption = caption(QStringLiteral("E-mail:"), about, kRows[2]);
    m_email = new LinkLabel(QStringLiteral("mailto:"), about);
    m_email->move(72, kRows[2]);
    m_email->setMaximumWidth(textWidth);
    m_email->setLinkText(QStringLiteral("you@your-web-site.com"));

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

    // OK runs under runGuarded: an exception from reading or writing the file ends okClicked
    // before finished is emitted, and the click handler still returns normally.
    connect(m_ok, &QPushButton::clicked, this, [this] { runGuarded("settings OK", [this] { okClicked(); }); });
    // Cancel emits finished directly and never touches the file.
    connect(m_cancel, &QPushButton::clicked, this, &SettingsBox::finished);
    // OK takes the focus at the start, so Enter presses OK until the user moves the focus to
    // Cancel.
    m_ok->setFocus();
}

// As a dialog: Escape is Cancel; Enter is OK, or Cancel when Cancel has the focus.
void SettingsBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: m_cancel->click(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: (focusWidget() == m_cancel ? m_cancel : m_ok)->click(); return;
    default: QWidget::keyPressEvent(event);
    }
}

bool SettingsBox::load()
{
    SaverSettings settings;
    // A failed read returns before any control changes, so the controls are filled from a read
    // that succeeded or not at all.
    if (!SaverSettingsFile::read(m_path, settings).ok)
        return false;
    m_publisher->setText(settings.Publisher);
    m_webSite->setLinkText(settings.WebSite);
    // An empty value hides its caption, so no "Web-site:" stands beside a blank link.
    m_webSiteCaption->setVisible(!settings.WebSite.isEmpty());
    m_email->setLinkText(settings.EMail);
    m_emailCaption->setVisible(!settings.EMail.isEmpty());
    m_title->setText(settings.Title);
    // Emitted on every successful load, even when the title is empty.
    emit titleLoaded(settings.Title);
    m_exitOnMouse->setChecked(settings.ExitOnMouse);
    m_exitOnKey->setChecked(settings.ExitOnKey);
    m_music->setChecked(settings.MusicEnabled);
    return true;
}

SaverSettings SettingsBox::shownSettings(const QString& kind) const
{
    // The brace order must follow SaverSettings' member order. The kind comes from the caller
    // because the panel does not show it.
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
