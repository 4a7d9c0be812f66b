#pragma once

#include <QString>

// The pictures of the organisation login page and the bind window.
namespace KsOrganizationPictures {

// ":/login_widget/commonLogin/images/" + name, with the organisation pictures registered.
QString path(const char *name);

} // namespace KsOrganizationPictures
