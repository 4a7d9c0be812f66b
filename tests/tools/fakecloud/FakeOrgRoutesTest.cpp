// The program's "--org-account" text: four parts, none empty, the last password may hold ":".
#include "FakeOrgRoutes.h"

#include <gtest/gtest.h>

namespace {

// The text splits at its first three colons into name, password, bind phone and bind password, so
// any later colons stay in the bind password. An empty part or fewer than four parts fails.
TEST(FakeOrgRoutes, OrgAccountTextNeedsFourPartsAndKeepsColonsInTheLastPassword)
{
    const struct
    {
        const char *text;
        bool ok;
        const char *bindPassword;
    } cases[] = {
        { "org:pw:13800000002:cloud", true, "cloud" },
        { "org:pw:13800000002:a:b", true, "a:b" },
        { "org::13800000002:cloud", false, "" },
        { "org:pw:13800000002", false, "" },
        { "org:pw:13800000002:", false, "" },
        { "", false, "" },
    };
    for (const auto &each : cases) {
        fakecloud::OrgAccount account;
        EXPECT_EQ(fakecloud::parseOrgAccount(each.text, account), each.ok) << each.text;
        // On failure only the returned result is checked, not what was left in the account.
        if (!each.ok)
            continue;
        EXPECT_EQ(account.username, "org");
        EXPECT_EQ(account.password, "pw");
        EXPECT_EQ(account.bindPhone, "13800000002");
        EXPECT_EQ(account.bindPassword, each.bindPassword);
    }
}

} // namespace
