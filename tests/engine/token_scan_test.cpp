// Finding the token starts of a group of body bytes at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "token_scan.h"

namespace {

uint32_t LeadBitsOf(const std::string& group) {
    return LeadBytesOneByOne(reinterpret_cast<const unsigned char*>(group.data()));
}

}  // namespace

// The processor's way and the byte-at-a-time way agree for every byte value
// in every place of a group.
TEST(TokenScan, LeadBytesAgreeWithTheByteAtATimeTest) {
    unsigned char group[TOKEN_GROUP_SIZE];
    for (int value = 0; value < 256; ++value) {
        for (std::size_t place = 0; place < TOKEN_GROUP_SIZE; ++place) {
            std::memset(group, 'A', sizeof group);
            group[place] = static_cast<unsigned char>(value);
            group[(place + 7) % TOKEN_GROUP_SIZE] = static_cast<unsigned char>(255 - value);
            ASSERT_EQ(LeadBytes(group), LeadBytesOneByOne(group)) << "byte " << value << " at " << place;
        }
    }
}

TEST(TokenScan, StartsFollowTheRunsOfLeads) {
    const std::string noLeads(32, 'A'), allLeads(32, '7');
    struct Case {
        const char* what;
        std::string group;
        uint32_t pairCarriedIn;
        uint32_t starts;
        uint32_t pairCarriedOut;
    } cases[] = {
        {"no leads", noLeads, 0, 0xFFFFFFFFu, 0},
        {"no leads, the first byte ends a pair", noLeads, 1, 0xFFFFFFFEu, 0},
        {"only leads", allLeads, 0, 0x55555555u, 0},
        {"only leads, the first ends a pair", allLeads, 1, 0xAAAAAAAAu, 1},
        {"a lead as the last byte", std::string(31, 'A') + "3", 0, 0xFFFFFFFFu, 1},
        // Second characters at bytes 2, 4 and 6; then at 1, 3, 5 and 7.
        {"runs of leads from odd bytes", "A333A55A" + std::string(24, 'A'), 0, ~0x54u, 0},
        {"runs of leads from even bytes", "3A333A55AA" + std::string(22, 'A'), 0, ~0xAAu, 0},
    };
    for (const Case& c : cases) {
        uint32_t pairCarried = c.pairCarriedIn;
        EXPECT_EQ(TokenStarts(LeadBitsOf(c.group), pairCarried), c.starts) << c.what;
        EXPECT_EQ(pairCarried, c.pairCarriedOut) << c.what;
    }
}

// A group's tokens are counted to take their advances at once: a count one
// short would run a stretch of exact steps past its end.
TEST(TokenScan, SetBitsCountsTheTokenStarts) {
    uint32_t mask = 0x9E3779B9u;
    for (int i = 0; i < 1000; ++i) {
        mask = mask * 1664525u + 1013904223u;
        for (const uint32_t m : {mask, mask >> (i % 32), ~0u, 0u, 1u << (i % 32)}) {
            unsigned expected = 0;
            for (uint32_t rest = m; rest != 0; rest >>= 1) expected += rest & 1u;
            ASSERT_EQ(CountSetBits(m), expected) << std::hex << m;
        }
    }
}
