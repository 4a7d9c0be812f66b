#include "IKsBooth.h"

// Out of line so that the interface's virtual table is emitted (and exported) once.
IKsBooth::~IKsBooth() = default;
