; The Windows installer of Quillon, made by scripts/package:
;
;   makensis -DVERSION=1.0.0 -DSTAGE=FOLDER -DICON=FILE -DOUTFILE=FILE quillon.nsi
;
; FOLDER holds what the zip holds (quillon.exe, quillon-cli.exe, LISEZMOI.txt),
; with the time the installed files are to bear.
; A per-user installation, in French: the user's own program folder, a
; Start-menu shortcut "Quillon", the .qL2 files opened by quillon.exe, the
; verbs « Crypter avec Quillon » and « Décrypter avec Quillon » of Explorer's
; menu on text and .qL2 files, and an uninstaller listed in "Programmes et
; fonctionnalités", all under the user's own profile and registry, so that no
; administrator rights are asked for.
; Both the installer and the uninstaller wait for a running Quillon to be
; closed. Silent use: /S, and /D=FOLDER (last) to choose the folder; the
; uninstaller takes /S. Either stops, with exit code 2, if Quillon is running.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include WinMessages.nsh
!include WordFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon"
!define UNINSTALLER "desinstaller.exe"
!define PUBLISHER "Les développeurs de Quillon"
; The name of the program's file, which its running processes bear.
!define PROGRAM_FILE "quillon.exe"
; CreateToolhelp32Snapshot's flag for the list of processes.
!define TH32CS_SNAPPROCESS 2
; The user's own file types, which come before the machine's.
!define CLASSES "Software\Classes"
; The .qL2 extension, whose value names its file type.
!define EXTENSION_KEY "${CLASSES}\.qL2"
!define FILE_TYPE "Quillon.Conteneur"
; The verbs of Explorer's menu: « Crypter avec Quillon » on the text files of
; the window's open dialog, « Décrypter avec Quillon » on .qL2 files. Their
; command line is the file type's own: quillon.exe takes the file as a given
; file, and the job goes on at the choice of the file to write.
!define ASSOCIATIONS "${CLASSES}\SystemFileAssociations"
!define ENCRYPT_VERB "Quillon.Crypter"
!define DECRYPT_VERB "Quillon.Decrypter"
; The keys the installer created to hold its verbs, one value each (named by
; the key's path), so that the uninstaller removes those, once empty, and
; never a key the user had before.
!define ADDED_KEYS "${UNINSTALL_KEY}\AddedKeys"
; HKEY_CURRENT_USER and KEY_READ, for the system's own calls.
!define HKCU_HANDLE 0x80000001
!define KEY_READ 0x20019
; SHChangeNotify's event for a changed file type, with no item.
!define SHCNE_ASSOCCHANGED 0x08000000
!define SHCNF_IDLIST 0
; The directory page's two size lines.
!define IDC_SPACEREQUIRED 1023
!define IDC_SPACEAVAILABLE 1024

Name "Quillon"
OutFile "${OUTFILE}"
BrandingText "Quillon ${VERSION}"
; %LOCALAPPDATA%\Programs is Windows' program folder of one user.
InstallDir "$LOCALAPPDATA\Programs\Quillon"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "Quillon"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de Quillon"
VIAddVersionKey /LANG=1036 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "Copyright © les développeurs de Quillon"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quillon.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\LISEZMOI.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Afficher le fichier Lisez-moi"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

; A file that cannot be written (a quillon-cli.exe still running) is never
; skipped: the box offers to try again or to cancel, as its text says.
AllowSkipFiles off
FileErrorText "" "Impossible d'écrire le fichier :$\r$\n$\r$\n$0$\r$\n$\r$\nIl est sans doute ouvert par un programme. Fermez ce programme, puis réessayez ; ou annulez l'installation."

; WaitForQuillonToClose and un.WaitForQuillonToClose: while a quillon.exe
; runs, asks the user to close it, or stops (Abort) when the user cancels or
; the run is silent. A running quillon.exe is found by its process, window or
; not: its file cannot be replaced while it runs.
!macro WAIT_FOR_QUILLON_TO_CLOSE PREFIX JOB
; $0 is 1 when a process of quillon.exe runs, else 0. Uses $1 to $4.
Function ${PREFIX}FindQuillonProcess
  StrCpy $0 0
  System::Call 'kernel32::CreateToolhelp32Snapshot(i ${TH32CS_SNAPPROCESS}, i 0) p .r1'
  ${If} $1 P= -1
    Return
  ${EndIf}
  ; PROCESSENTRY32W, its size in its first field.
  System::Call '*(&l4, i, i, p, i, i, i, i, i, &w260) p .r2'
  System::Call 'kernel32::Process32FirstW(p r1, p r2) i .r3'
  ${DoWhile} $3 <> 0
    System::Call '*$2(i, i, i, p, i, i, i, i, i, &w260 .r4)'
    ; Compared as Windows compares file names, whatever their case.
    ${If} $4 == "${PROGRAM_FILE}"
      StrCpy $0 1
      ${Break}
    ${EndIf}
    System::Call 'kernel32::Process32NextW(p r1, p r2) i .r3'
  ${Loop}
  System::Free $2
  System::Call 'kernel32::CloseHandle(p r1)'
FunctionEnd

Function ${PREFIX}WaitForQuillonToClose
  ${Do}
    Call ${PREFIX}FindQuillonProcess
    ${If} $0 = 0
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Quillon est ouvert. Fermez-le, puis réessayez ; ou annulez ${JOB}." \
      /SD IDCANCEL IDRETRY again
    Abort "Quillon est ouvert : ${JOB} est annulée."
    again:
  ${Loop}
FunctionEnd
!macroend
!insertmacro WAIT_FOR_QUILLON_TO_CLOSE "" "l'installation"
!insertmacro WAIT_FOR_QUILLON_TO_CLOSE "un." "la désinstallation"

; The directory page writes its sizes with a decimal point ("965.0 Ko");
; French writes a comma. Called after each change of the folder, once the page
; has written them; not for a folder the page refuses (not valid, or too
; little space), whose figures keep their point.
Function .onVerifyInstDir
  IfSilent done
  FindWindow $R0 "#32770" "" $HWNDPARENT
  ${If} $R0 <> 0
    GetDlgItem $R1 $R0 ${IDC_SPACEREQUIRED}
    Call WriteSizeInFrench
    GetDlgItem $R1 $R0 ${IDC_SPACEAVAILABLE}
    Call WriteSizeInFrench
  ${EndIf}
  done:
FunctionEnd

; The text of the control $R1, its decimal point made a comma.
Function WriteSizeInFrench
  System::Call 'user32::GetWindowText(p $R1, t .R2, i ${NSIS_MAX_STRLEN})'
  ${WordReplace} "$R2" "." "," "+" $R2
  SendMessage $R1 ${WM_SETTEXT} 0 "STR:$R2"
FunctionEnd

; The text extensions of the open dialog, each given to MACRO; its last
; type, every file, gets no verb: « Crypter » would be offered on containers.
!macro FOR_EACH_TEXT_EXTENSION MACRO
  !insertmacro ${MACRO} ".txt"
  !insertmacro ${MACRO} ".ini"
  !insertmacro ${MACRO} ".log"
  !insertmacro ${MACRO} ".doc"
  !insertmacro ${MACRO} ".c"
  !insertmacro ${MACRO} ".cpp"
  !insertmacro ${MACRO} ".h"
  !insertmacro ${MACRO} ".bat"
  !insertmacro ${MACRO} ".html"
  !insertmacro ${MACRO} ".htm"
  !insertmacro ${MACRO} ".rc"
!macroend

; Notes the current user's key $R0 as added by the installer when it does
; not exist yet; a key noted by an earlier installation stays noted.
Function NoteKeyIfAbsent
  System::Call 'advapi32::RegOpenKeyExW(p ${HKCU_HANDLE}, w R0, i 0, i ${KEY_READ}, *p .R9) i .R8'
  ${If} $R8 = 0
    System::Call 'advapi32::RegCloseKey(p R9)'
  ${Else}
    WriteRegStr HKCU "${ADDED_KEYS}" "$R0" ""
  ${EndIf}
FunctionEnd

; The verb VERB, shown as TEXT with Quillon's icon, in the shell key of the
; current user's key KEY.
!macro WRITE_VERB KEY VERB TEXT
  WriteRegStr HKCU "${KEY}\shell\${VERB}" "" "${TEXT}"
  WriteRegStr HKCU "${KEY}\shell\${VERB}" "Icon" "$INSTDIR\quillon.exe,0"
  WriteRegStr HKCU "${KEY}\shell\${VERB}\command" "" '"$INSTDIR\quillon.exe" "%1"'
!macroend

!macro ADD_ENCRYPT_VERB EXTENSION
  StrCpy $R0 "${ASSOCIATIONS}\${EXTENSION}"
  Call NoteKeyIfAbsent
  StrCpy $R0 "${ASSOCIATIONS}\${EXTENSION}\shell"
  Call NoteKeyIfAbsent
  !insertmacro WRITE_VERB "${ASSOCIATIONS}\${EXTENSION}" "${ENCRYPT_VERB}" "Crypter avec Quillon"
!macroend

; Removes the current user's key $R0 if the installer added it and nothing
; is left in it, neither a key nor a value (the default one too) that another
; program put there.
Function un.RemoveKeyIfAdded
  ClearErrors
  ReadRegStr $R9 HKCU "${ADDED_KEYS}" "$R0"
  ${If} ${Errors}
    Return
  ${EndIf}
  System::Call 'advapi32::RegOpenKeyExW(p ${HKCU_HANDLE}, w R0, i 0, i ${KEY_READ}, *p .R9) i .R8'
  ${If} $R8 <> 0
    Return
  ${EndIf}
  System::Call 'advapi32::RegQueryInfoKeyW(p R9, p 0, p 0, p 0, *i .R7, p 0, p 0, *i .R6, p 0, p 0, p 0, p 0) i .R8'
  System::Call 'advapi32::RegCloseKey(p R9)'
  ${If} $R7 = 0
  ${AndIf} $R6 = 0
  ${AndIf} $R8 = 0
    DeleteRegKey HKCU "$R0"
  ${EndIf}
FunctionEnd

!macro REMOVE_ENCRYPT_VERB EXTENSION
  DeleteRegKey HKCU "${ASSOCIATIONS}\${EXTENSION}\shell\${ENCRYPT_VERB}"
  StrCpy $R0 "${ASSOCIATIONS}\${EXTENSION}\shell"
  Call un.RemoveKeyIfAdded
  StrCpy $R0 "${ASSOCIATIONS}\${EXTENSION}"
  Call un.RemoveKeyIfAdded
!macroend

Section
  SetShellVarContext current
  Call WaitForQuillonToClose
  SetOutPath "$INSTDIR"
  File "${STAGE}\quillon.exe"
  File "${STAGE}\quillon-cli.exe"
  File "${STAGE}\LISEZMOI.txt"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\Quillon.lnk" "$INSTDIR\quillon.exe" "" "$INSTDIR\quillon.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quillon"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillon.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; A double-click on a .qL2 file opens it in quillon.exe.
  WriteRegStr HKCU "${EXTENSION_KEY}" "" "${FILE_TYPE}"
  WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}" "" "Conteneur Quillon"
  WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}\DefaultIcon" "" "$INSTDIR\quillon.exe,0"
  WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}\shell\open\command" "" '"$INSTDIR\quillon.exe" "%1"'

  ; Explorer's menu: "open" stays the double-click, having no default verb.
  StrCpy $R0 "${ASSOCIATIONS}"
  Call NoteKeyIfAbsent
  !insertmacro FOR_EACH_TEXT_EXTENSION ADD_ENCRYPT_VERB
  !insertmacro WRITE_VERB "${CLASSES}\${FILE_TYPE}" "${DECRYPT_VERB}" "Décrypter avec Quillon"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i ${SHCNF_IDLIST}, p 0, p 0)'
SectionEnd

; Removes what the installer put there and nothing else: a file the user
; added keeps the folder, which RMDir without /r leaves alone.
Section "Uninstall"
  SetShellVarContext current
  Call un.WaitForQuillonToClose
  Delete "$SMPROGRAMS\Quillon.lnk"
  Delete "$INSTDIR\quillon.exe"
  Delete "$INSTDIR\quillon-cli.exe"
  Delete "$INSTDIR\LISEZMOI.txt"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"

  ; The verbs of Explorer's menu, and the keys that were added for them.
  !insertmacro FOR_EACH_TEXT_EXTENSION REMOVE_ENCRYPT_VERB
  StrCpy $R0 "${ASSOCIATIONS}"
  Call un.RemoveKeyIfAdded
  DeleteRegKey HKCU "${CLASSES}\${FILE_TYPE}\shell\${DECRYPT_VERB}"

  ; The file type, and .qL2 unless another program has taken it since.
  DeleteRegKey HKCU "${CLASSES}\${FILE_TYPE}"
  ReadRegStr $0 HKCU "${EXTENSION_KEY}" ""
  ${If} $0 == "${FILE_TYPE}"
    DeleteRegValue HKCU "${EXTENSION_KEY}" ""
  ${EndIf}
  DeleteRegKey /ifempty HKCU "${EXTENSION_KEY}"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i ${SHCNF_IDLIST}, p 0, p 0)'

  ; Last, so that Quillon stays listed as installed until all else is gone.
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
