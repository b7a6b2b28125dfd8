/*
 * Works out from the dialog's values every path, copy list and text that one build needs. All
 * intermediate files sit under ProgramFolder/temp, with the package in temp/TITLE, while the
 * installer goes to OUTPUT/TITLE_setup.exe. These are the same paths that installerScriptLines
 * writes into the script. PackageBuilder stages from packageCopies and later deletes the files
 * named in packageRemovals.
 */
#include "distribution/stagingplan.h"

#include "base/folders.h"
#include "distribution/installerscript.h"

namespace gd {

StagingPlan planStaging(SaverKind kind, const ProjectDocument& document, const QString& projectPath,
                        const DistributionRequest& request, const QString& programFolder,
                        const QString& saverExecutable)
{
    StagingPlan plan;
    plan.kind = kind;
    plan.ProgramFolder = programFolder;
    plan.StagingFolder = joinPath(programFolder, QStringLiteral("temp"));
    // The title is used unescaped as a folder name, which is why stage checks it with titleRefusal
    // before writing anything.
    plan.PackageFolder = joinPath(plan.StagingFolder, request.Title);
    plan.StagedExecutable = joinPath(plan.StagingFolder, request.Title + QStringLiteral(".scr"));
    plan.SaverExecutable = saverExecutable;
    plan.ScriptPath = joinPath(plan.StagingFolder, QStringLiteral("setup.iss"));
    plan.NotePath = joinPath(programFolder, QStringLiteral("showafterinst.txt"));
    plan.CompilerPath = joinPath(joinPath(programFolder, QStringLiteral("InnoSetup")), QStringLiteral("ISCC.exe"));
    plan.OutputFolder = request.OutputFolder;
    plan.InstallerPath = joinPath(request.OutputFolder, request.Title + QStringLiteral("_setup.exe"));
    // Textures are exported only for a 3D saver.
    plan.exportTextures = kind == SaverKind::Scene3D;

    const QString projectCopy = QStringLiteral("info.dat");
    plan.packageCopies << FileCopy{projectPath, joinPath(plan.PackageFolder, projectCopy)};
    // Removals are file names inside PackageFolder. The settings file is listed because stage
    // writes it there.
    plan.packageRemovals << projectCopy << QString::fromLatin1(SaverSettingsFile::FileName);

    // Media go flat under their file names: the installed saver re-points
    // each stored path to DataFolder + its file name.
    auto addMedia = [&](const QString& path) {
        const QString name = fileNamePart(path);
        // A path with no file-name part is skipped.
        if (name.isEmpty())
            return;
        plan.packageCopies << FileCopy{path, joinPath(plan.PackageFolder, name)};
        // Two media with the same file name both get a copy entry. The first one copied wins,
        // because stage passes over a target that already exists. The name is listed for removal
        // only once.
        if (!plan.packageRemovals.contains(name))
            plan.packageRemovals << name;
    };
    // A missing file fails its copy and is passed over.
    for (const QString& path : packagedMediaFiles(kind, document))
        addMedia(path);

    plan.settings.Kind = settingsDigitOf(kind);
    plan.settings.Publisher = request.Author;
    plan.settings.WebSite = request.WebSite;
    plan.settings.EMail = request.EMail;
    plan.settings.Title = request.Title;
    // Exit on mouse and on key, and music, always start enabled; they do not come from the dialog.
    plan.settings.ExitOnMouse = true;
    plan.settings.ExitOnKey = true;
    plan.settings.MusicEnabled = true;

    plan.scriptLines = installerScriptLines(kind, request, programFolder);
    plan.noteLines = afterInstallNoteLines(request);
    return plan;
}

} // namespace gd
