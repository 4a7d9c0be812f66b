#pragma once

#include <map>
#include <string>

// Key-value text file ("key = value" lines, comments, continued values) read whole at
// construction; typed reads with defaults. Bytes in, bytes out: no character-set conversion.
class Config
{
public:
    struct File_not_found
    {
        std::string filename;
        explicit File_not_found(std::string name)
            : filename(std::move(name))
        { }
    };

    // Throws File_not_found when the file cannot be opened.
    Config(const std::string &filename, const std::string &delimiter = "=", const std::string &comment = "#");

    std::string read(const std::string &key, const std::string &defaultValue) const;
    std::string read(const std::string &key, const char *defaultValue) const;
    int read(const std::string &key, int defaultValue) const;

    bool contains(const std::string &key) const { return m_contents.count(key) != 0; }

private:
    void parse(std::istream &in);

    std::string m_delimiter;
    std::string m_comment;
    std::map<std::string, std::string> m_contents;
};
