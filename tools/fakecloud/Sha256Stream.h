#pragma once

// Incremental SHA-256 over data that arrives in pieces (file parts stream through it).

#include <cstddef>
#include <memory>
#include <string>

struct evp_md_ctx_st;

namespace fakecloud {

class Sha256Stream
{
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream &) = delete;
    Sha256Stream &operator=(const Sha256Stream &) = delete;

    void update(const char *data, std::size_t length);
    std::string finishHex(); // lowercase hexadecimal; the stream is reset afterwards

private:
    struct Free
    {
        void operator()(evp_md_ctx_st *context) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> context_;
};

} // namespace fakecloud
