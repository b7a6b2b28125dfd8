[Setup]
OutputBaseFilename=My Saver_setup
OutputDir=/home/user/glimmerdeck/Output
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
InfoAfterFile=/home/user/glimmerdeck\showafterinst.txt
Compression=lzma
SolidCompression=yes
[Files]
Source: "/home/user/glimmerdeck\temp\My Saver.scr"; DestDir: "{sys}"; Flags: ignoreversion
Source: "/home/user/glimmerdeck\temp_photos\*"; DestDir: "{sys}\My Saver\temp_photos\"; Flags: ignoreversion
Source: "/home/user/glimmerdeck\Profiles\*"; DestDir: "{sys}\My Saver\Profiles\"; Flags: ignoreversion
Source: "/home/user/glimmerdeck\textures\*"; DestDir: "{sys}\My Saver\textures\"; Flags: ignoreversion
Source: "/home/user/glimmerdeck\3dtemp.dat"; DestDir: "{sys}\My Saver"; Flags: ignoreversion
Source: "/home/user/glimmerdeck\vantor.exe"; DestDir: "{sys}\My Saver"; Flags: ignoreversion
Source: "/home/user/glimmerdeck\temp\My Saver\*"; DestDir: "{sys}\My Saver"; Flags: ignoreversion
[INI]
[Icons]
Name: "{group}\{cm:UninstallProgram,My Saver}"; Filename: "{uninstallexe}"
[Run]
[UninstallDelete]
