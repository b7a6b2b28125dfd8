[Setup]
OutputBaseFilename=Say "Hi" {{1}_setup
OutputDir=/tmp/Output
AppName=Say "Hi" {{1}
AppPublisher="  Quoted ""Co""  "
DefaultDirName={pf}\Say "Hi" {{1}
InfoAfterFile=/tmp/showafterinst.txt
Compression=lzma/max
[Files]
Source: "/tmp/temp/Say ""Hi"" {{1}.scr"; DestDir: "{sys}"; Flags: ignoreversion
Source: "/tmp/temp/Say ""Hi"" {{1}\*"; DestDir: "{sys}\Say ""Hi"" {{1}"; Flags: ignoreversion recursesubdirs
[INI]
[Icons]
Name: "{group}\{cm:UninstallProgram,Say ""Hi"" {{1%7d}"; Filename: "{uninstallexe}"
[Run]
[UninstallDelete]
