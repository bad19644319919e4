@ECHO OFF
ECHO Acme Widget 2.0 is installed: HELP.TXT says how to use it.
TYPE WIDGET.TXT
