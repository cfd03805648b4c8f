// Finding the token starts of a group of body bytes at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "token_scan.h"

namespace {

// The plain reference of LeadBytes: bit j for a lead at group[j], one byte at a time.
uint32_t ReferenceLeadBytes(const unsigned char* group) {
    uint32_t leads = 0;
    for (std::size_t j = 0; j < TOKEN_GROUP_SIZE; ++j) leads |= static_cast<uint32_t>(IsLeadCharacter(group[j])) << j;
    return leads;
}

uint32_t LeadBitsOf(const std::string& group) {
    return ReferenceLeadBytes(reinterpret_cast<const unsigned char*>(group.data()));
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
            ASSERT_EQ(LeadBytes(group), ReferenceLeadBytes(group)) << "byte " << value << " at " << place;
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

// The 64-byte groups of the wide forms find the same starts as two 32-byte
// groups in a row, with the carried pair handed from the first to the second;
// and the starts found before the carried pair is known are the same, both
// wide and by halves, as the AVX-512 forms find them.
TEST(TokenScan, WideGroupsStartTokensAsTwoNarrowOnes) {
    uint64_t leads = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 5000; ++i) {
        leads = leads * 6364136223846793005u + 1442695040888963407u;
        // Long runs of leads too, which carry through a whole half, and first
        // runs of every length.
        const uint64_t cases[] = {leads, leads | leads >> 1 | leads >> 2, ~0ull, leads >> (i % 64), ~0ull << (i % 64),
                                  ~0ull >> (i % 64), (~0ull >> (i % 64)) ^ leads << 40};
        for (const uint64_t m : cases) {
            for (const uint64_t carriedIn : {0ull, 1ull}) {
                uint64_t wideCarried = carriedIn;
                const uint64_t wide = TokenStarts(m, wideCarried);
                uint32_t narrowCarried = static_cast<uint32_t>(carriedIn);
                const uint32_t low = TokenStarts(static_cast<uint32_t>(m), narrowCarried);
                const uint32_t high = TokenStarts(static_cast<uint32_t>(m >> 32), narrowCarried);
                ASSERT_EQ(wide, static_cast<uint64_t>(high) << 32 | low) << std::hex << m;
                ASSERT_EQ(wideCarried, narrowCarried) << std::hex << m;

                uint64_t unchainedCarried = carriedIn;
                ASSERT_EQ(TokenStartsUnchained(m, unchainedCarried), wide) << std::hex << m << ", " << carriedIn;
                ASSERT_EQ(unchainedCarried, wideCarried) << std::hex << m << ", " << carriedIn;
                uint32_t halvesCarried = static_cast<uint32_t>(carriedIn);
                ASSERT_EQ(TokenStartsUnchained(static_cast<uint32_t>(m), halvesCarried), low) << std::hex << m;
                ASSERT_EQ(TokenStartsUnchained(static_cast<uint32_t>(m >> 32), halvesCarried), high) << std::hex << m;
                ASSERT_EQ(halvesCarried, narrowCarried) << std::hex << m << ", " << carriedIn;
            }
        }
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
