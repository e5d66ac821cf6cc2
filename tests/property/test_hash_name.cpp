#include <gtest/gtest.h>

#include <string>

#include "Engine/Property/HashName.h"

namespace {

struct HashCase {
  const char* text;
  uint32_t expected;
};

// Tails of 0 to 3 bytes and names of several blocks. The last case holds
// bytes of 0x80 and above; its value was computed once outside this code.
const HashCase kCases[] = {
    {"", 0xEBB6C228u},
    {"id", 0x96D0485Cu},
    {"abc", 0xC84A62DDu},
    {"ComponentBase", 0x035E0DEDu},
    {"c_Transform", 0x6D0866D2u},
    {"BaseHandle", 0x6BC250A8u},
    {"property::empty", 0xD4E1EA6Cu},
    {"mScale", 0x4BD63C5Du},
    {"mTrans", 0x2EAC4454u},
    {"mRotation", 0x2EA62063u},
    {"mUpdate", 0x62771BDEu},
    {"mIs3D", 0xD1CD73D5u},
    {"caf\xC3\xA9\xFF", 0xF29CDB66u},
};

TEST(HashName, GivesTheListedValues) {
  for (const HashCase& c : kCases) {
    EXPECT_EQ(property::HashName(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(HashName, DependsOnTheTextNotItsOrigin) {
  const std::string path = "c_Transform/mScale/x";
  EXPECT_EQ(property::HashName(std::string_view(path).substr(12, 6)), property::HashName("mScale"));
  static_assert(property::HashName("id") == 0x96D0485Cu, "usable at compile time");
}

}  // namespace
