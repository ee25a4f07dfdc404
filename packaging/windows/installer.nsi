; The Windows installer of the Dravo configurator, made by scripts/windows.sh
; (makensis -INPUTCHARSET UTF8). Per machine, into Program Files; listed in
; Apps & features with its uninstaller, which removes what it installed and
; nothing else: the copies of images each user keeps under
; %LOCALAPPDATA%\dravo-configurator\ stay. Silent with /S both ways.
;
; Defines from the script:
;   VERSION   the tree's version, four numbers (CMakeLists.txt's project())
;   STAGE     the folder of the installed files, as they are to lie
;   FILES     an .nsh of File lines for STAGE, folder by folder
;   UNFILES   an .nsh of Delete and RMDir lines for the same files
;   SIZE_KB   what STAGE takes, for Apps & features
;   OUTFILE   the installer to make

Unicode true
ManifestDPIAware true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"

!define APP_NAME "Dravo Configurator"
!define APP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\DravoConfigurator"

Name "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP_NAME}"
InstallDirRegKey HKLM "${APP_KEY}" "InstallLocation"
BrandingText "${APP_NAME} ${VERSION}"

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=1033 "FileDescription" "${APP_NAME} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "Dravo configurator developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Dravo configurator developers"

!define MUI_ICON "${STAGE}\dravo-configurator.ico"
!define MUI_UNICON "${STAGE}\dravo-configurator.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\dravo-configurator.exe"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the default where Windows speaks neither.
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

; The Start menu's entries, the same in either language.
!define SHORTCUT_MAIN "Конфигуратор Dravo"
!define SHORTCUT_DEMO "Dravo Configurator (demo)"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${APP_NAME} needs 64-bit Windows."
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Install"
  ; An earlier version's files go first, so that none it had and this one
  ; has not stays behind.
  IfFileExists "$INSTDIR\uninstall.exe" 0 +2
    ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${SHORTCUT_MAIN}.lnk" "$INSTDIR\dravo-configurator.exe" "" \
    "$INSTDIR\dravo-configurator.exe" 0
  CreateShortCut "$SMPROGRAMS\${SHORTCUT_DEMO}.lnk" "$INSTDIR\dravo-configurator.exe" "--demo" \
    "$INSTDIR\dravo-configurator.exe" 0
  WriteRegStr HKLM "${APP_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKLM "${APP_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${APP_KEY}" "Publisher" "Dravo configurator developers"
  WriteRegStr HKLM "${APP_KEY}" "DisplayIcon" "$INSTDIR\dravo-configurator.exe"
  WriteRegStr HKLM "${APP_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${APP_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${APP_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${APP_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${APP_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${APP_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${SHORTCUT_MAIN}.lnk"
  Delete "$SMPROGRAMS\${SHORTCUT_DEMO}.lnk"
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: templates a technician put beside the programs stay.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${APP_KEY}"
SectionEnd
