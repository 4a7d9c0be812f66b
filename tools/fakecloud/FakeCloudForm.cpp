/*
 * Decodes url-encoded text. decode turns "+" into a space and "%XX" into one byte. parse splits on
 * "&", then on the first "=", into ordered name and value pairs and decodes both sides.
 */
#include "FakeCloudForm.h"

namespace fakecloud {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string FakeCloudForm::decode(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // For example, "%2F" gives 2·16+15 = 47.
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

Fields FakeCloudForm::parse(const std::string &text)
{
    Fields fields;
    std::size_t start = 0;
    // Using "<=" lets an empty text, or one ending in "&", yield an empty piece that is skipped;
    // start = size+1 ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        if (!piece.empty()) {
            const std::size_t eq = piece.find('=');
            // Only the first '=' splits, so "a=b=c" gives (a, "b=c").
            if (eq == std::string::npos)
                fields.emplace_back(decode(piece), std::string());
            else
                fields.emplace_back(decode(piece.substr(0, eq)), decode(piece.substr(eq + 1)));
        }
        start = end + 1;
    }
    return fields;
}

} // namespace fakecloud
