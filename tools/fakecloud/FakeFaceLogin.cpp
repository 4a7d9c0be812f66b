/*
 * Serves face login for the demo account. The expected mixed token is computed once at install,
 * and the route answers the account's login only when the request's "uPanToken" equals it exactly;
 * any other value gets a failure body. A later change of face token or word needs a new install.
 */
#include "FakeFaceLogin.h"

#include "FakeCloudRouter.h"
#include "FakeDemoAccount.h"
#include "FakeJsonReply.h"

#include <json/json.h>
#include <openssl/evp.h>

#include <cctype>
#include <vector>

namespace fakecloud {

namespace {

// The buffer holds 4 characters per 3 input bytes plus the terminator `EVP_EncodeBlock` writes.
// Only letters swap case: "Ma" encodes to "TWE=" and becomes "twe=".
std::string base64SwapCase(const std::string &text)
{
    std::vector<unsigned char> out(4 * ((text.size() + 2) / 3) + 1);
    const int written = EVP_EncodeBlock(
        out.data(), reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
    std::string encoded(reinterpret_cast<const char *>(out.data()), written > 0 ? std::size_t(written) : 0);
    for (char &c : encoded) {
        const unsigned char u = static_cast<unsigned char>(c);
        c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    }
    return encoded;
}

} // namespace

std::string mixFaceToken(const std::string &token, const std::string &word)
{
    const std::string encodedWord = base64SwapCase(word);
    // The encoded word's length is a multiple of four, so the halves are equal and cover it whole:
    // an 8-character text gives 4 characters, the token's text, then the last 4.
    const std::size_t half = encodedWord.size() / 2;
    return base64SwapCase(
        encodedWord.substr(0, half) + base64SwapCase(token) + encodedWord.substr(encodedWord.size() - half));
}

const char *defaultFaceLoginWord()
{
    return "TavoZebUpanKy";
}

void installFaceLogin(
    FakeCloudRouter &router, const DemoAccount &account, const std::string &faceToken, const std::string &word)
{
    const std::string expected = mixFaceToken(faceToken, word);
    Route route;
    route.handler = [account, expected](const RecordedRequest &request) {
        Json::Value answer;
        if (request.field("uPanToken") == expected) {
            answer["success"] = true;
            answer["message"] = "ok";
            answer["data"]["uid"] = account.uid;
            answer["data"]["token"] = account.token;
            answer["data"]["username"] = account.username;
            answer["data"]["realname"] = account.username;
        } else {
            answer["success"] = false;
            answer["message"] = "unknown face";
        }
        Reply reply;
        reply.body = toText(answer);
        return reply;
    };
    router.setRoute("*", "/api/userstep/LoginByUpanToken", route);
}

} // namespace fakecloud
