#pragma once

class DmxEngine;

// The process-wide engine (DmxEngine::instance) once it has been made, else null;
// unlike instance() this makes none. Its thread may already be stopped.
DmxEngine* existingDmxEngine();
