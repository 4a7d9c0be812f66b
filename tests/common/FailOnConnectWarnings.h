#pragma once

// Installs a Qt message handler that fails the running test on any "QObject::connect:"
// warning: string-based connections that name a missing signal or slot are otherwise
// only logged. Other messages go on to the handler that was installed before.
void tavoFailOnConnectWarnings();
