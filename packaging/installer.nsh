; Additions to the Windows installer that CPack generates.

; No time stamps of the files it carries, so two builds of the same source
; give the same installer; the installed files get the time of installation.
SetDateSave off

; The uninstaller removes the files, the Start-menu entries and the
; program's own registry key; the vendor's key above it goes too once
; nothing else is left in it.
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX "Software\${GREETING_VENDOR}"
FunctionEnd
