/*
 * Parses JSON bytes into an nlohmann value and refuses input nested beyond a limit. The SAX parser
 * drives a builder that counts open containers and hands accepted ones to the library's own
 * builder. One template serves both the ordered and the unordered entry point, and failures leave
 * as exceptions with a short excerpt of the input.
 */
#include "core/bounded_json.h"

namespace quorvale::BoundedJson {
namespace {

constexpr qsizetype kSourceExcerpt = 200;

// The library's document builder with a depth count in front of every opened container. Its
// parser walks the input without recursion; only the opened containers are counted here.
template <typename Value>
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Value> {
    using Base = nlohmann::detail::json_sax_dom_parser<Value>;

public:
    // With false the base records a parse error instead of throwing, so parseWithin can raise its
    // own exception.
    DepthLimitedBuilder(Value &result, std::size_t limit) : Base(result, false), _limit(limit) {}

    // Hides the base's non-virtual method; the parser still finds it because sax_parse is
    // instantiated with this class.
    bool start_object(std::size_t elements)
    {
        return enter() && Base::start_object(elements);
    }
    bool end_object()
    {
        --_depth;
        return Base::end_object();
    }
    bool start_array(std::size_t elements)
    {
        return enter() && Base::start_array(elements);
    }
    bool end_array()
    {
        --_depth;
        return Base::end_array();
    }

    bool tooDeep() const { return _tooDeep; }

private:
    bool enter()
    {
        // With a limit of 2, "[[1]]" passes, while the third bracket of "[[[1]]]" finds _depth at
        // 2 and is refused.
        if (_depth >= _limit) {
            _tooDeep = true;
            return false; // stops the parser at once
        }
        ++_depth;
        return true;
    }

    std::size_t _limit;
    std::size_t _depth = 0;
    bool _tooDeep = false;
};

template <typename Value>
Value parseWithin(const QByteArray &bytes, const QString &what, std::size_t depthLimit)
{
    Value result;
    DepthLimitedBuilder<Value> builder(result, depthLimit);
    const bool parsed = Value::sax_parse(bytes.constBegin(), bytes.constEnd(), &builder);
    // Tested first, because a refusal in enter() also makes sax_parse return false and would
    // otherwise be reported as not JSON.
    if (builder.tooDeep())
        throw JsonNestingException(QStringLiteral("%1 is nested more than %2 levels deep").arg(what).arg(depthLimit),
                                   QString::fromUtf8(bytes.left(kSourceExcerpt)));
    if (!parsed || builder.is_errored())
        throw FormatException(QStringLiteral("%1 is not JSON").arg(what), QString::fromUtf8(bytes.left(kSourceExcerpt)));
    return result;
}

} // namespace

nlohmann::ordered_json parse(const QByteArray &bytes, const QString &what, std::size_t depthLimit)
{
    return parseWithin<nlohmann::ordered_json>(bytes, what, depthLimit);
}

nlohmann::json parseUnordered(const QByteArray &bytes, const QString &what, std::size_t depthLimit)
{
    return parseWithin<nlohmann::json>(bytes, what, depthLimit);
}

} // namespace quorvale::BoundedJson
