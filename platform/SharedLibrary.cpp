/*
 * Wraps dlopen: the library is loaded in the constructor, symbols are looked up through the
 * handle, and the destructor unloads it.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::SharedLibrary(const std::string& absolute_path)
{
    if (absolute_path.empty() || absolute_path.front() != '/') {
        m_error = absolute_path + ": not an absolute path";
        return;
    }
    // RTLD_NOW makes unresolved symbols fail here instead of at first call; RTLD_LOCAL keeps the
    // library's symbols out of the global scope.
    m_handle = ::dlopen(absolute_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* reason = ::dlerror();
        m_error = reason ? reason : absolute_path + ": cannot be loaded";
    }
}

SharedLibrary::~SharedLibrary()
{
    if (m_handle)
        ::dlclose(m_handle);
}

void* SharedLibrary::symbol(const char* name) const
{
    return m_handle ? ::dlsym(m_handle, name) : nullptr;
}

}
