/*
 * Reads a delimiter-separated key-value file once, at construction, into a map that later lookups
 * answer from. The constructor opens the file and hands the stream to parse. parse strips
 * comments, splits each entry at the first delimiter, joins continuation lines into the value and
 * stores the trimmed key and value, so a later duplicate key replaces an earlier one. The read
 * overloads return the stored text or convert it to int, and fall back to the caller's default for
 * an absent key.
 */
#include "Config.h"

#include <cstdlib>
#include <fstream>
#include <limits>

namespace {

const char *const kBlanks = " \n\t\v\r\f";

// Empty or blank-only text gives an empty string; otherwise both ends lose the characters of
// kBlanks, e.g. "  a b \t" becomes "a b".
std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Drops everything from the first occurrence of the marker on, so "k = v # note" keeps "k = v ";
// an empty marker leaves every line whole.
void cutComment(std::string &line, const std::string &comment)
{
    if (comment.empty())
        return;
    const auto pos = line.find(comment);
    if (pos != std::string::npos)
        line.erase(pos);
}

} // namespace

Config::Config(const std::string &filename, const std::string &delimiter, const std::string &comment)
    : m_delimiter(delimiter)
    , m_comment(comment)
{
    std::ifstream in(filename);
    if (!in.is_open())
        throw File_not_found(filename);
    parse(in);
}

void Config::parse(std::istream &in)
{
    // A value may go on over the following lines; the line that ends it is kept for the next
    // pass, as it may be the next entry.
    std::string lookAhead;
    while (in || !lookAhead.empty()) {
        std::string line;
        if (!lookAhead.empty()) {
            line.swap(lookAhead);
        } else if (!std::getline(in, line)) {
            break;
        }
        cutComment(line, m_comment);
        const auto delimiterPos = line.find(m_delimiter);
        // Lines without the delimiter, including lines left empty by comment cutting, are skipped.
        if (m_delimiter.empty() || delimiterPos == std::string::npos)
            continue;
        std::string key = line.substr(0, delimiterPos);
        std::string value = line.substr(delimiterPos + m_delimiter.size());

        std::string next;
        while (std::getline(in, next)) {
            // A blank line ends the value before comments are cut. A comment-only line is cut to
            // empty below and then skipped, so comments may sit inside a continued value.
            if (trimmed(next).empty()) {
                lookAhead = next;
                break;
            }
            cutComment(next, m_comment);
            if (next.find(m_delimiter) != std::string::npos) {
                lookAhead = next;
                break;
            }
            if (!trimmed(next).empty()) {
                value += '\n';
                value += next;
            }
        }
        m_contents[trimmed(key)] = trimmed(value);
    }
}

std::string Config::read(const std::string &key, const std::string &defaultValue) const
{
    const auto it = m_contents.find(key);
    return it == m_contents.end() ? defaultValue : it->second;
}

std::string Config::read(const std::string &key, const char *defaultValue) const
{
    return read(key, std::string(defaultValue ? defaultValue : ""));
}

int Config::read(const std::string &key, int defaultValue) const
{
    const auto it = m_contents.find(key);
    if (it == m_contents.end())
        return defaultValue;
    // Decimal, leading blanks skipped, stops at the first non-digit; out-of-range values are
    // clamped instead of being undefined.
    const long value = std::strtol(it->second.c_str(), nullptr, 10);
    // strtol already clamps to the range of long; these checks narrow that to int, e.g.
    // "9999999999" gives INT_MAX where long is 64-bit.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
