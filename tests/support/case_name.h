// Names of the cases of a parameterised table: each case's description made a test name.
#pragma once

#include <gtest/gtest.h>

#include <string>

// The description's letters and digits, each word's first letter in upper case and
// everything else dropped: "record: a link at the side file" -> "RecordALinkAtTheSideFile".
std::string caseName(const std::string& description);

// For INSTANTIATE_TEST_SUITE_P over cases that have a name field.
struct NamedCase {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return caseName(info.param.name);
  }
};
