#!/bin/sh
# Strips an installed program as Debian's packaging tools do: the sections that are of no use at
# run time (.comment, .note) go with the symbols.
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
