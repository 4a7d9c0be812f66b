#include "KsOrganizationPictures.h"

#include "KsLoginWidgetStyle.h"

// The pictures live in this static library: nothing pulls their registration in by itself.
static void registerOrganizationPictures()
{
    Q_INIT_RESOURCE(login_org);
}

QString KsOrganizationPictures::path(const char *name)
{
    static const bool registered = (registerOrganizationPictures(), true);
    Q_UNUSED(registered)
    return KsLoginWidgetStyle::imagePath(QString::fromLatin1(name));
}
