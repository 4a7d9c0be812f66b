#include "KsServiceLinkDefault.h"

#include <QDebug>

namespace {

// Stands in until the machine-wide IPC library is linked: nothing reaches a service, so every
// wait for one ends at its bound.
class UnconnectedServiceLink : public UpdateServiceLink
{
public:
    int sentInfo(const QString &text) override
    {
        qDebug() << "UnconnectedServiceLink::sentInfo: no update service line," << text.size() << "characters dropped";
        return -1;
    }
};

} // namespace

std::unique_ptr<UpdateServiceLink> makeDefaultServiceLink()
{
    return std::make_unique<UnconnectedServiceLink>();
}
