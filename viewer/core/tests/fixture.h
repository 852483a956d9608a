#pragma once
#include <gtest/gtest.h>

#include "daskel/Daskel.h"
#include "daskel/Testing.h"

namespace daskel::test {

using Piece = RecordingSink::Run;

// A base view over an empty 7k document, writing into a recording sink.
struct ViewFixture : ::testing::Test {
    C7kDaskelDoc doc{std::make_unique<EmptyHandler>()};
    RecordingSink sink;
    RecordingPrompt prompt;
    RecordingProgressHost progress;
    CBaseDaskel view{doc, sink, prompt, progress};
};

}  // namespace daskel::test
