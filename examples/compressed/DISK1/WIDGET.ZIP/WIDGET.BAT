@ECHO OFF
ECHO Acme Widget 3.0: MANUAL\INDEX.TXT says how to use it.
TYPE WIDGET.TXT
