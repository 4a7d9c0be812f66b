#pragma once

#include "KsSpanlinkManager.h"

#include <QtPlugin>

// The network centre's wide-area connectivity monitor as a plug-in of its own (libspanlink.so),
// for the programs that load it by file rather than through the network manager.
class KsSpanlinkPlugin : public KsSpanlinkManager
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Netcore.KsSpanlinkManager.Plugin")
    Q_INTERFACES(IKsSpanlinkManager)
public:
    KsSpanlinkPlugin() = default;
};
