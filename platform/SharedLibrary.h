// A shared library loaded by absolute path and unloaded with this object.
#pragma once

#include <string>

namespace platform {

class SharedLibrary {
public:
    // Loads at once; is_loaded() tells, error() says why not.
    explicit SharedLibrary(const std::string& absolute_path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool is_loaded() const { return m_handle != nullptr; }
    const std::string& error() const { return m_error; }
    // The exported symbol's address, or nullptr.
    void* symbol(const char* name) const;

private:
    void* m_handle { nullptr };
    std::string m_error;
};

}
