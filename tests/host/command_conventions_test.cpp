// The Windows system error codes, grouped into the reasons the command
// search steers by.
#include "host/command_conventions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Checks hostErrorForWindowsCode against a fixed table of codes, each paired with the HostError it
// must give, so moving a listed code to another group fails here.
TEST(WindowsErrorCodes, GroupedIntoNotFoundAccessDeniedAndOther) {
  // Codes expected to be `other` include neighbours of grouped ones: 4 lies between 3 (notFound)
  // and 5 (accessDenied), and 17 between 16 and 18, so a mapping by ranges would fail. 0 and the
  // largest 32-bit value cover both ends.
  const std::vector<std::pair<uint32_t, HostError>> cases = {
      {2, HostError::notFound},       {3, HostError::notFound},
      {15, HostError::notFound},      {18, HostError::notFound},
      {53, HostError::notFound},      {67, HostError::notFound},
      {161, HostError::notFound},     {206, HostError::notFound},
      {5, HostError::accessDenied},   {16, HostError::accessDenied},
      {19, HostError::accessDenied},  {27, HostError::accessDenied},
      {33, HostError::accessDenied},  {36, HostError::accessDenied},
      {65, HostError::accessDenied},  {82, HostError::accessDenied},
      {83, HostError::accessDenied},  {108, HostError::accessDenied},
      {132, HostError::accessDenied}, {158, HostError::accessDenied},
      {167, HostError::accessDenied}, {0, HostError::other},
      {1, HostError::other},          {4, HostError::other},
      {17, HostError::other},         {37, HostError::other},
      {193, HostError::other},        {0xFFFFFFFFu, HostError::other},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong code.
  for (const auto& [code, error] : cases)
    EXPECT_EQ(hostErrorForWindowsCode(code), error) << "code " << code;
}

}  // namespace
