#include "core/compact_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace quorvale {

namespace {

constexpr int kDeepest = 32;
// More digits than this may not fit the parser's integers, which would then write them otherwise.
constexpr std::size_t kLongestNumber = 18;

// Reads one value of the form the dump writes, from `at`; false when the text is anything else or
// might be written otherwise by a dump, which the parser then decides.
class DumpedForm {
public:
    explicit DumpedForm(std::string_view text) : _text(text) {}

    bool whole() { return value(0) && _at == _text.size(); }

private:
    bool value(int depth)
    {
        if (_at >= _text.size() || depth > kDeepest)
            return false;
        switch (_text[_at]) {
        case '{':
            return object(depth);
        case '[':
            return array(depth);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    bool object(int depth)
    {
        ++_at;
        if (next('}'))
            return true;
        // A repeated key keeps one of its values in the tree, so such a text is written otherwise.
        std::vector<std::string_view> keys;
        do {
            const std::size_t start = _at;
            if (!string())
                return false;
            const std::string_view key = _text.substr(start, _at - start);
            if (std::find(keys.cbegin(), keys.cend(), key) != keys.cend())
                return false;
            keys.push_back(key);
            if (!next(':') || !value(depth + 1))
                return false;
        } while (next(','));
        return next('}');
    }

    bool array(int depth)
    {
        ++_at;
        if (next(']'))
            return true;
        do {
            if (!value(depth + 1))
                return false;
        } while (next(','));
        return next(']');
    }

    // Plain characters and the escapes the dump writes itself; \u escapes and "\/" are written
    // otherwise by it.
    bool string()
    {
        if (!next('"'))
            return false;
        while (_at < _text.size()) {
            const auto c = static_cast<unsigned char>(_text[_at++]);
            if (c == '"')
                return true;
            if (c < 0x20 || c == 0x7f)
                return false;
            if (c == '\\') {
                if (_at >= _text.size())
                    return false;
                const char escaped = _text[_at++];
                if (std::string_view("\"\\bfnrt").find(escaped) == std::string_view::npos)
                    return false;
            } else if (c >= 0x80 && !utf8Sequence(c)) {
                return false;
            }
        }
        return false;
    }

    // The rest of a UTF-8 sequence whose first byte was `lead`: the dump refuses broken ones.
    bool utf8Sequence(unsigned char lead)
    {
        int following = 0;
        if (lead >= 0xc2 && lead <= 0xdf)
            following = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            following = 2;
        else if (lead >= 0xf0 && lead <= 0xf4)
            following = 3;
        else
            return false;
        const std::size_t start = _at - 1;
        for (int i = 0; i < following; ++i) {
            if (_at >= _text.size() || (static_cast<unsigned char>(_text[_at]) & 0xc0) != 0x80)
                return false;
            ++_at;
        }
        // Overlong forms, surrogates and values past U+10FFFF: left to the parser.
        const auto second = static_cast<unsigned char>(_text[start + 1]);
        if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) || (lead == 0xf0 && second < 0x90)
            || (lead == 0xf4 && second > 0x8f))
            return false;
        return true;
    }

    // Whole numbers only, as the dump writes them: fractions and exponents may be written otherwise.
    bool number()
    {
        const std::size_t start = _at;
        const bool negative = next('-');
        const std::size_t digits = _at;
        while (_at < _text.size() && _text[_at] >= '0' && _text[_at] <= '9')
            ++_at;
        const std::size_t count = _at - digits;
        if (count == 0 || count > kLongestNumber)
            return false;
        if (_text[digits] == '0' && (count > 1 || negative))
            return false; // leading zeros, and -0, which the dump writes as 0
        return _at > start;
    }

    bool literal(std::string_view word)
    {
        if (_text.substr(_at, word.size()) != word)
            return false;
        _at += word.size();
        return true;
    }

    bool next(char c)
    {
        if (_at < _text.size() && _text[_at] == c) {
            ++_at;
            return true;
        }
        return false;
    }

    std::string_view _text;
    std::size_t _at = 0;
};

} // namespace

std::string compactJson(std::string_view text)
{
    if (DumpedForm(text).whole())
        return std::string(text);
    return nlohmann::ordered_json::parse(text).dump();
}

} // namespace quorvale
