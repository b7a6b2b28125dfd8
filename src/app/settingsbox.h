#pragma once

#include "project/saversettingsfile.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace gd {

class LinkLabel;

// The installed saver's settings box: who made it, and the end user's three
// choices, read from and written back to "info2.dat". A panel of 336 x 303
// that the main window shows instead of the editor.
class SettingsBox : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize PanelSize{336, 303};

    SettingsBox(const QString& settingsPath, QWidget* parent = nullptr);

    // Fills the controls from the file; false when it could not be opened, in
    // which case the design texts stay and all boxes stay checked.
    bool load();

    QLabel* titleLabel() const { return m_title; }
    QLabel* publisherText() const { return m_publisher; }
    QLabel* webSiteCaption() const { return m_webSiteCaption; }
    QLabel* emailCaption() const { return m_emailCaption; }
    LinkLabel* webSiteLink() const { return m_webSite; }
    LinkLabel* emailLink() const { return m_email; }
    QCheckBox* exitOnMouseBox() const { return m_exitOnMouse; }
    QCheckBox* exitOnKeyBox() const { return m_exitOnKey; }
    QCheckBox* musicBox() const { return m_music; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    // OK wrote the file, or Cancel was pressed: the box is done.
    void finished();
    // The saver's title as read; the application title follows it.
    void titleLoaded(const QString& title);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void okClicked();
    SaverSettings shownSettings(const QString& kind) const;

    QString m_path;
    QLabel* m_title;
    QLabel* m_publisher;
    QLabel* m_webSiteCaption;
    QLabel* m_emailCaption;
    LinkLabel* m_webSite;
    LinkLabel* m_email;
    QCheckBox* m_exitOnMouse;
    QCheckBox* m_exitOnKey;
    QCheckBox* m_music;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace gd
