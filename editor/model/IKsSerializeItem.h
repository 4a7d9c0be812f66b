#pragma once

class QJsonObject;

// A project node that writes and reads itself as JSON. The defaults refuse.
class IKsSerializeItem
{
public:
    virtual bool getJSONObj(QJsonObject &node);
    virtual bool fromJSONObj(const QJsonObject &node);

protected:
    ~IKsSerializeItem() = default;
};
