#pragma once

#include "distribution/distributionrequest.h"
#include "project/projectdocument.h"
#include "project/saversettingsfile.h"

#include <QList>
#include <QStringList>

namespace gd {

// One byte copy that never overwrites: a target that exists stays.
struct FileCopy {
    QString source;
    QString target;
    bool operator==(const FileCopy&) const = default;
};

// Everything one build writes and where, computed from the document and the
// request without touching the disk.
struct StagingPlan {
    SaverKind kind = SaverKind::SlideShow;
    QString ProgramFolder;
    QString StagingFolder;    // ProgramFolder/temp
    QString PackageFolder;    // StagingFolder/TITLE
    QString StagedExecutable; // StagingFolder/TITLE.scr
    QString SaverExecutable;  // what the staged executable is a copy of
    QString ScriptPath;       // StagingFolder/setup.iss
    QString NotePath;         // ProgramFolder/showafterinst.txt
    QString CompilerPath;     // ProgramFolder/InnoSetup/ISCC.exe
    QString OutputFolder;     // OUTDIR
    QString InstallerPath;    // OUTDIR/TITLE_setup.exe
    bool exportTextures = false;     // 3D: temp_photos and 3dtemp.dat are refreshed first
    QList<FileCopy> packageCopies;   // info.dat, then slides, music, movie or video, in order
    SaverSettings settings;          // "info2.dat", written after the copies
    QStringList scriptLines;         // "setup.iss"
    QStringList noteLines;           // "showafterinst.txt"
    // The package files removed once the installer is complete.
    QStringList packageRemovals;
};

// projectPath: the file that " Create!" has just saved; saverExecutable: the
// program that the installed TITLE.scr is a copy of.
StagingPlan planStaging(SaverKind kind, const ProjectDocument& document, const QString& projectPath,
                        const DistributionRequest& request, const QString& programFolder,
                        const QString& saverExecutable);

} // namespace gd
