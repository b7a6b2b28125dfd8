#pragma once

#include "project/saverkind.h"

#include <QStringList>

namespace gd {

struct ProjectDocument;

// The Preview command's check: why the active page's project cannot be
// previewed, as the two lines of the warning; empty when it can play.
QStringList previewRefusal(EditorPage page, const ProjectDocument& document);

} // namespace gd
