#pragma once

#include <QLabel>

namespace gd {

// A clickable address: blue, underlined, hand cursor. A click on the text
// opens it with the desktop's handler, with the link's scheme put in front
// unless the text already carries a scheme. Beside the text, or without one,
// a click does nothing.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& scheme, QWidget* parent = nullptr);

    // Shows text and fits the label to it (up to its maximum width), so that
    // only the text is clickable; an empty text is no link at all.
    void setLinkText(const QString& text);
    bool holdsAddress() const { return !text().trimmed().isEmpty(); }

    // The address a click opens for the given text: "http://" + "www.a.org",
    // "mailto:" + "ann@a.org"; "http://a.org" and "https://a.org" as they are.
    static QString addressFor(const QString& text, const QString& scheme);
    QString address() const { return addressFor(text(), m_scheme); }

signals:
    void activated(const QString& address);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_scheme;
};

} // namespace gd
