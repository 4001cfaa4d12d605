#pragma once

namespace quorvale {

// -1, 0 or 1 as a sorts before, with or after b: the form comparators that chain criteria use.
template<typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace quorvale
