#pragma once

#include "distribution/distributionrequest.h"
#include "project/projectdocument.h"

#include <QStringList>

namespace gd {

class ProjectCommands;

// The build command's content check of the open kind: the warning's lines,
// or an empty list when the project holds what its kind needs.
QStringList missingContentWarning(SaverKind kind, const ProjectDocument& document);

// What " Create!" does after its checks.
struct CreateCheck {
    enum Outcome { Proceed, StayInDialog, CloseDialog };
    Outcome outcome = Proceed;
    QStringList warning; // empty when Proceed
};

// The checks of " Create!", in order: required fields, a title that can be a
// file name and an installer script value, identity values without control
// characters, and the picture check of the kind. Nothing is written.
CreateCheck checkCreate(SaverKind kind, const ProjectDocument& document, const DistributionRequest& request);

// Why a title cannot name the installed saver, or an empty list when it can.
QStringList titleRefusal(const QString& title);

// One line per pair of staged files that would land on one file name in the
// package folder ("A and B have the same file name; ..."), and one per
// medium named like a file the package itself installs beside it
// ("info.dat", "info2.dat", the 3D engine's or the Flash player's files);
// empty when none.
QStringList sameFileNameWarnings(SaverKind kind, const ProjectDocument& document);

// The media of the kind that do not exist (slides, textures, the movie or the
// video, and the music), in project order, each once. A saver built without
// them shows a black screen where they should be.
QStringList missingMediaFiles(SaverKind kind, const ProjectDocument& document);

// A question that lists files: the head line (none when empty), at most
// maxListed items and "and N more", then the question itself.
QStringList listingQuestion(const QString& head, const QStringList& items, const QString& question,
                            int maxListed = 10);

// The steps of " Create!" after the checks: slides emptied for other kinds,
// a never-saved project named title + ".gld" in the working folder, then
// Save. Returns whether the project file was written.
bool saveForBuild(SaverKind kind, ProjectDocument& document, ProjectCommands& commands, const QString& title);

} // namespace gd
