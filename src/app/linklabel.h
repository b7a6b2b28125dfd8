#pragma once

#include <QLabel>

namespace gd {

// A clickable address: blue, underlined, hand cursor. A click opens the
// shown text with the desktop's handler, with the link's scheme put in front
// unless the text already carries a scheme.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& scheme, QWidget* parent = nullptr);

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
