#pragma once

#include <gtest/gtest.h>

#include <string>

namespace harness {

// Names each case of a parameterised test after the name field of its row in
// the test's table (letters, digits and underscores), so that every case runs
// and fails under its own name.
struct CaseName {
  template <typename Row>
  std::string operator()(const testing::TestParamInfo<Row>& info) const {
    return info.param.name;
  }
};

}  // namespace harness
