#pragma once

#include "project/projectdocument.h"

#include <QWidget>

namespace gd {

// One page of the editor's page container. The page shows and edits its
// fields of the shared ProjectDocument: a user edit updates the field and
// runs the field's change action; documentReplaced() shows the whole
// document again after New or Open, running the same actions.
// Contract: created once by the main window, lives as long as it; GUI thread.
class DocumentPage : public QWidget {
    Q_OBJECT
public:
    DocumentPage(ProjectDocument& document, QWidget* parent = nullptr)
        : QWidget(parent), m_document(document)
    {
    }

    // The document was replaced as a whole (New, Open): refresh every control.
    virtual void documentReplaced() = 0;

    // A preview or a build is about to start: stop whatever the page is
    // playing to try a file (the music and video pages' try-out player).
    virtual void stopTryOut() {}

protected:
    ProjectDocument& document() { return m_document; }
    const ProjectDocument& document() const { return m_document; }

private:
    ProjectDocument& m_document;
};

} // namespace gd
