#pragma once

#include <vector>

class QObject;

// The login dialog reaches its pages by the names of their signals and slots, so any page
// class with those names fits. The tables live here, apart from the dialog, so a test's stand-in
// dialog connects a page by exactly the dialog's own strings.
namespace KsLoginPageLinks {

// One connection between the dialog and a page; toPage false means page to dialog. The
// strings are SIGNAL() / SLOT() forms.
struct Link
{
    bool toPage;
    const char *signal;
    const char *method;
};

enum class Page {
    Account,
    Register,
    Retrieve,
    RetrieveConfirm,
    Code,
    MakeUpan,
    UpanLogin,
    Organization,
    Profile,
    MoreInfo,
};

// The dialog-and-page pairs of one kind of page (for MoreInfo: those on top of Profile).
const std::vector<Link> &links(Page page);

// Makes or removes the pairs; Qt::UniqueConnection keeps a page shown n times connected once.
void wire(QObject *dialog, QObject *page, const std::vector<Link> &links, bool connect);
void wire(QObject *dialog, QObject *page, Page kind, bool connect);

} // namespace KsLoginPageLinks
