#include "app/TalvoProApp.h"

START_JUCE_APPLICATION(TalvoProApp)
