#pragma once

#include <QVariant>

// The one content of a drag inside the editor: a kind and a value.
class IKsDropData
{
public:
    virtual ~IKsDropData() = default;
    virtual int type() = 0;
    virtual QVariant data() = 0;
};
