/*
 * Fallbacks for serializable nodes that log the missing override and report failure, so nothing is
 * read or written.
 */
#include "IKsSerializeItem.h"

#include <QDebug>

bool IKsSerializeItem::getJSONObj(QJsonObject &)
{
    qDebug() << "IKsSerializeItem::getJSONObj"
             << "Error:  override this function.";
    return false;
}

bool IKsSerializeItem::fromJSONObj(const QJsonObject &)
{
    qDebug() << "IKsSerializeItem::fromJSONObj"
             << "Error:  override this function.";
    return false;
}
