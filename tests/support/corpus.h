// The shared corpus: real bitmaps and songs by other people, kept beside
// the project (../shared/corpus) and never copied into it.
//
// Where the corpus is absent, a test that needs it is skipped, which CTest
// counts and lists; under CI (CI=true) its absence is a failure instead, so
// that conformance tests cannot silently stop running.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace plixtest {

// The corpus folder, or one file or folder inside it ("xm/music/x.xm").
std::string CorpusPath(const std::string& relative = "");

// Whether `relative` is present in the corpus.
bool InCorpus(const std::string& relative);

// Whether the corpus must be there (under CI).
bool CorpusRequired();

}  // namespace plixtest

// Ends the test when `relative` is not in the corpus: a skip, or a failure under CI.
#define PLIX_NEED_CORPUS(relative)                                                                   \
    do {                                                                                             \
        if (!plixtest::InCorpus(relative)) {                                                         \
            if (plixtest::CorpusRequired()) {                                                        \
                FAIL() << plixtest::CorpusPath(relative) << " is missing, and CI needs the corpus";  \
            }                                                                                        \
            GTEST_SKIP() << plixtest::CorpusPath(relative) << " not found: corpus test skipped";     \
        }                                                                                            \
    } while (0)
