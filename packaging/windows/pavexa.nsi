; The pavexa installer: the folder build-windows/dist into Program Files (per machine, when the
; user may) or the user's own programs folder (per user), a Start-menu shortcut and an
; uninstaller. /S installs without a window; /AllUsers and /CurrentUser choose the mode.
;   makensis -DVERSION=1.3.1 -DDIST=<dist folder> -DICON=<icon> -DOUTFILE=<installer> pavexa.nsi
; -DALWAYS_SILENT makes an installer that is silent even without /S (the update test's, since the
; program starts the installer with no arguments).
; A 64-bit installer for a 64-bit program (and one Wine runs without its 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef VERSION | DIST | OUTFILE | ICON
  !error "VERSION, DIST, OUTFILE and ICON must be defined"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\pavexa"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "pavexa"
!define MULTIUSER_USE_PROGRAMFILES64
; An update goes where the last installation went, in the same mode.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh

Name "pavexa ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "pavexa ${VERSION}"
!ifdef ALWAYS_SILENT
  SilentInstall silent
!endif

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "pavexa"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "pavexa ${VERSION} 安装程序"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) pavexa developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\pavexa.exe"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; The program's files, as build-windows/dist lays them out.
!macro REMOVE_PROGRAM_FILES
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\qt.conf"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\imageformats"
  RMDir /r "$INSTDIR\tls"
  RMDir /r "$INSTDIR\translations"
!macroend

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "pavexa"
  SetOutPath "$INSTDIR"
  ; An update replaces the whole program: nothing of the old version stays behind.
  !insertmacro REMOVE_PROGRAM_FILES
  File /r "${DIST}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\pavexa.lnk" "$INSTDIR\pavexa.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "pavexa"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "pavexa"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pavexa.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\pavexa.lnk"
  ; Only what the installer put there: the folder may be one the user chose and shares.
  !insertmacro REMOVE_PROGRAM_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
