[Setup]
OutputBaseFilename=My Saver_setup
OutputDir=@OUTDIR@
AppName=My Saver
AppVerName=My Saver
AppPublisher=Glimmer Works
AppPublisherURL=https://example.org/saver
AppSupportURL=saver@example.org
AppUpdatesURL=https://example.org/saver
DefaultDirName={pf}\My Saver
DisableDirPage=yes
DefaultGroupName=My Saver
DisableProgramGroupPage=yes
InfoAfterFile=@PROGDIR@\showafterinst.txt
Compression=lzma
SolidCompression=yes
[Files]
Source: "@PROGDIR@\temp\My Saver.scr"; DestDir: "{sys}"; Flags: ignoreversion
Source: "@PROGDIR@\temp_photos\*"; DestDir: "{sys}\My Saver\temp_photos\"; Flags: ignoreversion
Source: "@PROGDIR@\Profiles\*"; DestDir: "{sys}\My Saver\Profiles\"; Flags: ignoreversion
Source: "@PROGDIR@\textures\*"; DestDir: "{sys}\My Saver\textures\"; Flags: ignoreversion
Source: "@PROGDIR@\3dtemp.dat"; DestDir: "{sys}\My Saver"; Flags: ignoreversion
Source: "@PROGDIR@\vantor.exe"; DestDir: "{sys}\My Saver"; Flags: ignoreversion
Source: "@PROGDIR@\temp\My Saver\*"; DestDir: "{sys}\My Saver"; Flags: ignoreversion
[INI]
[Icons]
Name: "{group}\{cm:UninstallProgram,My Saver}"; Filename: "{uninstallexe}"
[Run]
[UninstallDelete]
