#pragma once

// A demo account on the fake cloud: password login, token login and the account-token request
// of the login plug-in answer for one user, so that a local login works end to end.

#include <string>

namespace fakecloud {

class FakeCloudRouter;

struct DemoAccount
{
    std::string username;
    std::string password;
    std::string uid = "10001";
    std::string token = "demo-token-10001";
};

// Parses "name:password" (the password may hold ":"); false when either part is empty.
bool parseDemoAccount(const std::string &text, DemoAccount &account);

// Routes "/api/userstep/login", "/api/userstep/loginbytoken" and "/api/login/token" (any method,
// signature checked) answering for account, and the profile form's requests (subjects, grades,
// regions, schools, the two save steps and the school contact); see the README.
void installDemoAccount(FakeCloudRouter &router, const DemoAccount &account);

} // namespace fakecloud
