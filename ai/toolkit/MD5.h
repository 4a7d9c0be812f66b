#pragma once

#include <memory>
#include <string>

struct evp_md_ctx_st;

// RFC 1321 digest in the init / update / hexdigest form the platform signature uses. One object
// per signature: no state is shared between threads.
class MD5
{
public:
    MD5();
    ~MD5();
    MD5(const MD5 &) = delete;
    MD5 &operator=(const MD5 &) = delete;

    void init();
    void update(const std::string &bytes);
    // Finishes on a copy, so further updates may follow.
    std::string hexdigest() const;

private:
    struct ContextDeleter
    {
        void operator()(evp_md_ctx_st *context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> m_context;
};
