// A file written under a temporary name beside its final one and moved into
// place only by commit(), so a failed run leaves no half-written output.
#pragma once

#include <string>

namespace tool {

class PendingOutput {
public:
    explicit PendingOutput(std::string final_path);
    // Removes the temporary file unless committed.
    ~PendingOutput();
    const std::string& temporary_path() const { return m_temporary; }
    // Moves the temporary file onto the final name; false (and the message
    // in error) when that fails.
    bool commit(std::string& error);

private:
    std::string m_final;
    std::string m_temporary;
    bool m_committed { false };
};

}
