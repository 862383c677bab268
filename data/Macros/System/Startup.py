# Runs once when Ombra's script engine starts, in the namespace that every effect
# script shares afterwards. Script output already reaches the console log, so there
# is nothing to set up beyond making the interface module known.
import _DmxApi
