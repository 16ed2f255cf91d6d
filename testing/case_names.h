#pragma once

#include <gtest/gtest.h>

#include <string>

namespace pavexa::test {

// Names each case of a parameterised test after its `name` member, a short identifier of
// letters, digits and underscores, so the case is listed as e.g. `Suite.Test/ColsOver200`
// rather than by its position.
struct ByName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace pavexa::test
