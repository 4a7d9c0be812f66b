#pragma once

// An organisation on the fake organisation-login host: the organisation list, the password login
// of one organisation account and the binding of that account to a cloud account, so that the
// login plug-in's organisation login and binding work end to end.

#include <string>
#include <utility>
#include <vector>

namespace fakecloud {

class FakeCloudRouter;

struct OrgAccount
{
    // Shown in the list in this order: {"uloginname", "ulogintype"}.
    std::vector<std::pair<std::string, std::string>> organisations { { "Demo Union", "demo" } };
    std::string ulogintype = "demo"; // the organisation of the account
    std::string username;
    std::string password;
    std::string uopenid = "openid-20001";
    // The cloud account that the binding accepts.
    std::string bindPhone;
    std::string bindPassword;
    bool bound = false; // bound from the start; a successful binding binds it too
    std::string uid = "20001";
    std::string token = "org-token-20001";
};

// Parses "name:password:phone:phonePassword" (the last password may hold ":"); false when a part is
// empty.
bool parseOrgAccount(const std::string &text, OrgAccount &account);

// Routes (any method, signature checked) "/api/union/unionlist", "/api/union/unionloginbypsw" and
// "/api/union/unionbind"; see the README.
void installOrgAccount(FakeCloudRouter &router, const OrgAccount &account);

} // namespace fakecloud
