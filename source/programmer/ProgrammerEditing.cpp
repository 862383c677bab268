/*
 * Defines the virtual destructor of an otherwise purely abstract editing interface.
 */
#include "programmer/ProgrammerEditing.h"

ProgrammerEditing::~ProgrammerEditing() = default;
