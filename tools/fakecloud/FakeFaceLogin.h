#pragma once

// Face login for the demo account: the login dialog sends the token the face service found for
// a face, mixed with the client's login word, to "/api/userstep/LoginByUpanToken"; this route
// answers for the demo account when the mixed token is the one its face token makes.

#include <string>

namespace fakecloud {

class FakeCloudRouter;
struct DemoAccount;

// The client's mixing of a token with its login word: Base64 with letter case swapped, the
// token's text put between the two halves of the word's text, and that again.
std::string mixFaceToken(const std::string &token, const std::string &word);

// The client's built-in login word.
const char *defaultFaceLoginWord();

// "/api/userstep/LoginByUpanToken" (any method, signature checked): the demo account's login for
// mixFaceToken(faceToken, word), a failure for anything else.
void installFaceLogin(
    FakeCloudRouter &router, const DemoAccount &account, const std::string &faceToken, const std::string &word);

} // namespace fakecloud
