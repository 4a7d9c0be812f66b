/*
 * Keeps one OpenSSL MD5 context per object, freed by the custom deleter. Every step checks the
 * context, so a failed allocation turns updates into no-ops and makes hexdigest return empty text.
 */
#include "MD5.h"

#include "HashRoutines.h"

#include <openssl/evp.h>

void MD5::ContextDeleter::operator()(evp_md_ctx_st *context) const
{
    EVP_MD_CTX_free(context);
}

MD5::MD5()
    : m_context(EVP_MD_CTX_new())
{
    init();
}

MD5::~MD5() = default;

void MD5::init()
{
    if (m_context)
        EVP_DigestInit_ex(m_context.get(), EVP_md5(), nullptr);
}

void MD5::update(const std::string &bytes)
{
    if (m_context)
        EVP_DigestUpdate(m_context.get(), bytes.data(), bytes.size());
}

std::string MD5::hexdigest() const
{
    // Finishing a copy leaves m_context open, which is why hexdigest can be const and may be
    // called again after more updates.
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> copy(EVP_MD_CTX_new());
    if (!m_context || !copy || EVP_MD_CTX_copy_ex(copy.get(), m_context.get()) != 1)
        return std::string();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(copy.get(), digest, &length);
    return toHexLower(digest, length);
}
