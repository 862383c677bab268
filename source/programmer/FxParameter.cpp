/*
 * Defines the virtual destructor that lets controls be deleted through a base pointer.
 */
#include "programmer/FxParameter.h"

FxParameter::~FxParameter() = default;
