// Every test of this program runs within 1 GiB of address space, set before the application object
// exists: an input that makes a reader take the memory fails its test instead of passing slowly.
#include <malloc.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

constexpr rlim_t addressLimit = rlim_t(1) << 30;

const bool capped = [] {
    // Few allocation arenas: each thread's arena reserves address space it never uses.
    mallopt(M_ARENA_MAX, 2);
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > addressLimit) {
        limit.rlim_cur = addressLimit;
        return setrlimit(RLIMIT_AS, &limit) == 0;
    }
    return true;
}();

TEST(AddressLimit, HoldsForTheWholeProgram)
{
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
    EXPECT_TRUE(capped);
    EXPECT_LE(limit.rlim_cur, addressLimit);
}

} // namespace
