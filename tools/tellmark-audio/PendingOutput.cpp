/*
 * Moves the temporary file onto its final path on commit(); the destructor deletes the temporary
 * file whenever commit() never succeeded, including after a failed rename.
 */
#include "tools/tellmark-audio/PendingOutput.h"

#include "tools/tellmark-audio/RandomName.h"

#include <cstdio>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace tool {

PendingOutput::PendingOutput(std::string final_path)
    : m_final(std::move(final_path))
    , m_temporary(m_final + ".part-" + random_suffix())
{
}

PendingOutput::~PendingOutput()
{
    if (!m_committed) {
        // With the error_code overload, a missing file or a failed removal is ignored.
        std::error_code ignored;
        fs::remove(m_temporary, ignored);
    }
}

bool PendingOutput::commit(std::string& error)
{
    std::error_code code;
    fs::rename(m_temporary, m_final, code);
    if (code) {
        error = code.message();
        return false;
    }
    m_committed = true;
    return true;
}

}
