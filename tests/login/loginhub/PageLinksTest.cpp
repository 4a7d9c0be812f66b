// The page tables name methods on both sides: the dialog's side must exist on the real dialog,
// and the tests' stand-in dialog must offer the same names for the pages it stands in for.
#include "FakeDialog.h"
#include "KsCommonLoginDialog.h"
#include "KsLoginPageLinks.h"

#include <QByteArray>
#include <QMetaObject>

#include <gtest/gtest.h>

namespace {

using KsLoginPageLinks::Page;

// SIGNAL()/SLOT() strings carry a code digit before the normalised signature.
bool hasMethod(const QMetaObject &meta, const char *method)
{
    const QByteArray signature = QMetaObject::normalizedSignature(method + 1);
    if (method[0] == '2')
        return meta.indexOfSignal(signature.constData()) >= 0;
    return meta.indexOfMethod(signature.constData()) >= 0;
}

// The dialog end of each link: the signal it sends to the page, or the method a page reaches.
const char *dialogEnd(const KsLoginPageLinks::Link &link)
{
    return link.toPage ? link.signal : link.method;
}

TEST(LoginPageLinksTest, EveryDialogEndExistsOnTheDialogAndOnTheTestsStandIn)
{
    const Page all[] = { Page::Account, Page::Register, Page::Retrieve, Page::RetrieveConfirm, Page::Code,
        Page::MakeUpan, Page::UpanLogin, Page::Organization, Page::Profile, Page::MoreInfo };
    for (Page page : all) {
        SCOPED_TRACE(static_cast<int>(page));
        EXPECT_FALSE(KsLoginPageLinks::links(page).empty());
        for (const KsLoginPageLinks::Link &link : KsLoginPageLinks::links(page))
            EXPECT_TRUE(hasMethod(KsCommonLoginDialog::staticMetaObject, dialogEnd(link))) << dialogEnd(link);
    }
    for (Page page : { Page::Account, Page::Code, Page::Organization }) {
        SCOPED_TRACE(static_cast<int>(page));
        for (const KsLoginPageLinks::Link &link : KsLoginPageLinks::links(page))
            EXPECT_TRUE(hasMethod(FakeDialog::staticMetaObject, dialogEnd(link))) << dialogEnd(link);
    }
}

TEST(LoginPageLinksTest, TheStandInRecordsWhatAPageSends)
{
    FakeDialog dialog;
    // Its own relay signal stands for a page's signal here.
    QObject::connect(&dialog, SIGNAL(sigUseDirect()), &dialog, SLOT(sltGoToFaceLogin()));
    emit dialog.sigUseDirect();
    emit dialog.sigUseDirect();
    EXPECT_EQ(dialog.count(QStringLiteral("sltGoToFaceLogin")), 2);
    dialog.sltLoginProcess(QStringLiteral("13800000000"), QStringLiteral("pw"), 0, true);
    const QVariantList args = dialog.lastArgs(QStringLiteral("sltLoginProcess"));
    ASSERT_EQ(args.size(), 4);
    EXPECT_EQ(args[0].toString(), QStringLiteral("13800000000"));
    EXPECT_TRUE(args[3].toBool());
    EXPECT_TRUE(dialog.lastArgs(QStringLiteral("sltQueryOrganization")).isEmpty());
}

} // namespace
