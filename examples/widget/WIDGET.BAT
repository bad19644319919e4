@ECHO Acme Widget 1.0 is installed.
TYPE WIDGET.TXT
