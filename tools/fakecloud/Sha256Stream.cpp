/*
 * Wraps an OpenSSL EVP digest context in a unique_ptr with a custom deleter. The constructor
 * starts SHA-256, update feeds pieces in order, and finishHex finalises and then re-initialises,
 * so the same object can hash the next stream.
 */
#include "Sha256Stream.h"

#include <openssl/evp.h>

namespace fakecloud {

void Sha256Stream::Free::operator()(evp_md_ctx_st *context) const
{
    EVP_MD_CTX_free(context);
}

Sha256Stream::Sha256Stream()
    : context_(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr);
}

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::update(const char *data, std::size_t length)
{
    EVP_DigestUpdate(context_.get(), data, length);
}

std::string Sha256Stream::finishHex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_.get(), digest, &length);
    EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // SHA-256 gives 32 bytes, so the result is 64 lowercase hex characters, high nibble first.
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0xF]);
    }
    return out;
}

} // namespace fakecloud
