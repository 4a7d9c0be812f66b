#include "KsEngineModules.h"
#include "KsMasterCommander.h"

// Apart from the other constructor, so that a program choosing its own modules does not
// pull in the real ones.
KsMasterCommander::KsMasterCommander(QObject *parent)
    : KsMasterCommander(KsEngineModules::standard(), parent)
{ }
