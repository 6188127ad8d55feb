/*
 * Builds paths under the corpus folder compiled in as PLIX_CORPUS_DIR and tells whether an entry
 * exists and whether CI demands it.
 */
#include "tests/support/corpus.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace plixtest {

std::string CorpusPath(const std::string& relative) {
    return relative.empty() ? std::string(PLIX_CORPUS_DIR) : std::string(PLIX_CORPUS_DIR) + "/" + relative;
}

bool InCorpus(const std::string& relative) {
    // With ec, a failed lookup answers false instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(CorpusPath(relative), ec);
}

bool CorpusRequired() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

}  // namespace plixtest
