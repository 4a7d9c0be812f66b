/*
 * Helpers shared by the AI tests: the test certificate folder, a temporary folder that deletes
 * itself, whole-file text reads and writes, and the credential enciphering that config files
 * expect. TempFolder creates its folder in the constructor and removes it recursively in the
 * destructor. An empty path means creation failed.
 */
#include "AiTestFiles.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdlib.h>

std::string testCertDir()
{
    // The folder comes from the TAVO_TEST_CERT_DIR macro, so it is fixed when the tests are
    // compiled.
    return TAVO_TEST_CERT_DIR;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tavo-ai-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern's own buffer is
    // passed. On failure m_path stays empty, and the destructor then removes nothing.
    m_path = mkdtemp(pattern.data()) ? pattern : std::string();
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps remove_all from throwing inside the destructor.
    std::error_code error;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, error);
}

void writeTextFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string readTextFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string encipherCredential(const std::string &key, const std::string &plain)
{
    // One block is enciphered; what follows it is stored as the hex of its plain bytes.
    std::string block = plain.substr(0, 16);
    // Plain texts shorter than 16 bytes are zero-padded to one full AES block. With padding turned
    // off, EncryptUpdate writes exactly those 16 bytes.
    block.resize(16, '\0');
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string cipher(16, '\0');
    int written = 0;
    EVP_EncryptInit_ex(
        context.get(), EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char *>(key.data()), nullptr);
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char *>(cipher.data()), &written,
        reinterpret_cast<const unsigned char *>(block.data()), 16);
    if (plain.size() > 16)
        cipher += plain.substr(16);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Each byte becomes two lowercase hex digits, high nibble first. A 20-byte plain text gives 16
    // enciphered bytes plus 4 plain ones, which is 40 digits.
    for (const unsigned char c : cipher) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}
