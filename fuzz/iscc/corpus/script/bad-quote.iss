; comment
[Setup]
AppName=T
DefaultDirName={pf}\T
[Files]
Source: "a; DestDir: {sys}
